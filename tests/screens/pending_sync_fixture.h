#pragma once

#include <QTemporaryDir>
#include <QWidget>

#include <memory>

#include "models/core/local_command.h"
#include "platform/memory_secure_store.h"
#include "services/core/global_sync_service.h"
#include "support/test_server_fixture.h"
#include "util/boxes/quorv_registry.h"
#include "util/session_scope.h"

// A user u1 with businesses b1 and b2 whose journals are open in a temporary
// folder, the replay pointed at the test server, and a window for screens.
class PendingSyncFixture : public TestServerFixture {
protected:
    class Scope : public SessionScope {
    public:
        std::optional<QString> userId;
        QStringList businesses;
        std::optional<QString> currentUserId() const override { return userId; }
        QStringList businessIds() const override { return businesses; }
    };

    PendingSyncFixture();
    ~PendingSyncFixture() override;

    void signIn();
    QString journal(const QString& businessId) const;
    QString userJournal() const;
    // A command made at `second` seconds past a fixed minute.
    int64_t queue(const QString& journalBox, const QString& entityType, const QString& action,
                  const QString& id, int second, Json data = Json::object());
    size_t queued(const QString& journalBox) const;

    QTemporaryDir folder;
    MemorySecureStore secureStore;
    Scope scope;
    std::unique_ptr<QuorvRegistry> boxes;
    std::unique_ptr<GlobalSyncService> sync;
    QWidget window;

private:
    std::unique_ptr<Registry::ScopedOverride<QuorvRegistry>> m_boxesOverride;
    Registry::ScopedOverride<SessionScope> m_scopeOverride{scope};
};
