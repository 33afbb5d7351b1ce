/*
 * Runs a test's box registry over the fixture's folder and secure store, and fills and reads its
 * boxes. makeRegistry() creates the registry and overrides the global one with it, signIn() sets
 * the ids, and openBoxes() opens the boxes those ids call for. restart() repeats the first and
 * last steps but leaves scope and session alone, so the same user and businesses come back.
 * Coroutines are run to their end here, so tests can call these helpers as plain functions.
 */
#include "support/offline_fixture.h"

#include "services/core/writes_in_flight.h"
#include "support/run_coroutine.h"
#include "util/boxes/box_catalog.h"
#include "util/boxes/quorv_json.h"

OfflineFixture::OfflineFixture() {
    makeRegistry();
}

// Held answers go out first, while the registry still exists for the writes that are finishing.
OfflineFixture::~OfflineFixture() {
    answerLate();
    m_boxesOverride.reset();
    boxes.reset();
}

void OfflineFixture::makeRegistry() {
    // The override refers to *boxes, so it goes before the registry does. The old registry is
    // destroyed before the new one is built, so two never share the folder.
    m_boxesOverride.reset();
    boxes.reset();
    boxes = std::make_unique<QuorvRegistry>(secureStore, folder.path().toStdString());
    m_boxesOverride = std::make_unique<Registry::ScopedOverride<QuorvRegistry>>(*boxes);
    runCoroutine(boxes->init());
}

void OfflineFixture::signIn() {
    scope.userId = "u1";
    scope.businesses = {"b1", "b2"};
    session.businessId = "b1";
    session.corporationId = "c1";
    session.username = "ayse";
    session.token = "token-u1";
    openBoxes();
}

void OfflineFixture::openBoxes() {
    // With no user set, only the business boxes are opened and no commands are claimed.
    if (scope.userId) {
        runCoroutine(boxes->ensureUserScopedBoxesOpen(*scope.userId));
        boxes->claimUnattributedCommands(*scope.userId);  // as opening a session does
    }
    runCoroutine(boxes->ensureBusinessBoxesOpen(scope.businesses));
}

void OfflineFixture::restart() {
    makeRegistry();
    openBoxes();
}

QString OfflineFixture::userBox(const char* base) const {
    return boxes->userScopedName(QLatin1String(base));
}

QString OfflineFixture::businessBox(const char* base, const QString& businessId) const {
    return boxes->businessScopedName(QLatin1String(base), businessId);
}

std::vector<std::shared_ptr<LocalCommand>> OfflineFixture::commands(
    const QString& journalBox) const {
    return boxes->store().box<LocalCommand>(journalBox.toStdString()).values();
}

std::optional<Json> OfflineFixture::stored(const QString& box, const QString& id) const {
    const quorv::Value value = boxes->store().box(box.toStdString())->get(id.toStdString());
    // A null value becomes nullopt, so a test cannot tell a record stored as null from an absent
    // one.
    if (value.isNull()) {
        return std::nullopt;
    }
    return QuorvJson::toJson(value);
}

void OfflineFixture::putStored(const QString& box, const std::vector<Json>& records) {
    for (const Json& record : records) {
        // Each record needs a string "id", which becomes its key in the box.
        boxes->store()
            .box(box.toStdString())
            ->put(record["id"].get<std::string>(), QuorvJson::toValue(record));
    }
}

std::vector<std::string> OfflineFixture::storedIds(const QString& box) const {
    std::vector<std::string> ids;
    for (const quorv::Key& key : boxes->store().box(box.toStdString())->keys()) {
        ids.push_back(key.toString());
    }
    return ids;
}

int64_t OfflineFixture::queue(const QString& journalBox, const QString& entityType,
                              const QString& action, const QString& id, Json data) {
    // The ids come from the session and the author from the scope, so a command queued before
    // signIn() has no author.
    LocalCommand::Fields fields;
    fields.id = id;
    fields.entityType = entityType;
    fields.action = action;
    fields.data = std::move(data);
    fields.timestamp = DateTime::now();
    fields.businessId = session.businessId;
    fields.corporationId = session.corporationId;
    fields.authorId = scope.userId;
    return boxes->store()
        .box<LocalCommand>(journalBox.toStdString())
        .add(LocalCommand::create(std::move(fields)));
}

void OfflineFixture::answerLate() {
    // Each write in flight waits for an answer the server holds back.
    waitUntil([this] { return server.heldCount() >= WritesInFlight::instance().size(); });
    // Released only once the server holds at least as many answers as there are writes in flight:
    // with two writes and one held answer the wait goes on, with no writes it ends at once.
    server.releaseHeld();
    waitUntil([] { return WritesInFlight::instance().isEmpty(); });
}
