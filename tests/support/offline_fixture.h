// A signed-in session against the test application server with real boxes in
// a temporary folder: the box registry, the secure store (in memory), the
// session's ids and the journal, as the services find them in the registry.
#pragma once

#include <QStringList>
#include <QTemporaryDir>

#include <memory>
#include <optional>
#include <vector>

#include "models/core/local_command.h"
#include "platform/memory_secure_store.h"
#include "support/test_server_fixture.h"
#include "util/boxes/quorv_registry.h"
#include "util/json.h"
#include "util/session_scope.h"

class FakeSessionScope : public SessionScope {
public:
    std::optional<QString> userId;
    QStringList businesses;

    std::optional<QString> currentUserId() const override { return userId; }
    QStringList businessIds() const override { return businesses; }
};

class OfflineFixture : public TestServerFixture {
protected:
    // The write deadline of tests whose answers come late.
    static constexpr std::chrono::milliseconds kShortDeadline{150};

    OfflineFixture();
    ~OfflineFixture() override;

    // Signs "u1" in with businesses b1 and b2, b1 of corporation c1 selected,
    // and opens their boxes.
    void signIn();
    void openBoxes();
    // Closes every box as the process end does, and opens the same folder again.
    void restart();

    QString userBox(const char* base) const;
    QString businessBox(const char* base, const QString& businessId = "b1") const;

    std::vector<std::shared_ptr<LocalCommand>> commands(const QString& journalBox) const;
    std::optional<Json> stored(const QString& box, const QString& id) const;
    // Puts records into a record box under their ids, as a read would.
    void putStored(const QString& box, const std::vector<Json>& records);
    std::vector<std::string> storedIds(const QString& box) const;
    // Puts a command into a journal as an offline write would.
    int64_t queue(const QString& journalBox, const QString& entityType, const QString& action,
                  const QString& id, Json data = Json::object());
    // The answer, held back by the server until answerLate().
    static ScriptedResponse late(ScriptedResponse answer) {
        return ScriptedResponse::held(std::move(answer));
    }
    // Lets the held answers go and turns the event loop until every write
    // still in flight has its answer.
    void answerLate();

    QTemporaryDir folder;
    MemorySecureStore secureStore;
    FakeSessionScope scope;
    std::unique_ptr<QuorvRegistry> boxes;

    // A new registry on the same folder (as a start does), opening no scope.
    void makeRegistry();

private:
    std::unique_ptr<Registry::ScopedOverride<QuorvRegistry>> m_boxesOverride;
    Registry::ScopedOverride<SessionScope> m_scopeOverride{scope};
};
