/*
 * Builds the registry, the sync service and the window that the pending-sync tests share, and
 * gives them helpers to write and count journaled commands. The constructor leaves the user signed
 * out, so signIn() has to run before queue(), which stamps each command with the session's ids and
 * writes into a box that signIn() opens. Teardown undoes the setup in reverse.
 */
#include "pending_sync_fixture.h"

#include "support/run_coroutine.h"
#include "widgets/animations/animation_time_scale.h"

PendingSyncFixture::PendingSyncFixture() {
    AnimationTimeScale::set(0);
    boxes = std::make_unique<QuorvRegistry>(secureStore, folder.path().toStdString());
    m_boxesOverride = std::make_unique<Registry::ScopedOverride<QuorvRegistry>>(*boxes);
    runCoroutine(boxes->init());
    sync = std::make_unique<GlobalSyncService>(session);
    window.resize(1000, 800);
}

PendingSyncFixture::~PendingSyncFixture() {
    window.hide();
    // Held answers are let go and one pass of events is run while sync and the boxes still exist,
    // so that late work does not find them gone.
    server.releaseHeld();
    QCoreApplication::processEvents();
    sync.reset();
    // The override was built on *boxes, so it has to go before the registry does.
    m_boxesOverride.reset();
    boxes.reset();
    AnimationTimeScale::set(1);
}

void PendingSyncFixture::signIn() {
    scope.userId = u"u1"_qs;
    scope.businesses = {u"b1"_qs, u"b2"_qs};
    session.businessId = u"b1"_qs;
    session.corporationId = u"c1"_qs;
    session.token = u"token-u1"_qs;
    // Boxes come first and onInit() last, so the sync service starts with the user's and both
    // businesses' journals already open.
    runCoroutine(boxes->ensureUserScopedBoxesOpen(*scope.userId));
    boxes->claimUnattributedCommands(*scope.userId);
    runCoroutine(boxes->ensureBusinessBoxesOpen(scope.businesses));
    sync->onInit();
}

QString PendingSyncFixture::journal(const QString& businessId) const {
    return boxes->businessScopedName(u"sync_journal"_qs, businessId);
}

QString PendingSyncFixture::userJournal() const {
    return boxes->userScopedName(u"sync_journal"_qs);
}

int64_t PendingSyncFixture::queue(const QString& journalBox, const QString& entityType,
                                  const QString& action, const QString& id, int second, Json data) {
    LocalCommand::Fields fields;
    fields.id = id;
    fields.entityType = entityType;
    fields.action = action;
    fields.data = std::move(data);
    fields.timestamp = DateTime::local(2024, 3, 15, 10, 20, second);
    fields.businessId = session.businessId;
    fields.corporationId = session.corporationId;
    fields.authorId = scope.userId;
    return boxes->store()
        .box<LocalCommand>(journalBox.toStdString())
        .add(LocalCommand::create(std::move(fields)));
}

size_t PendingSyncFixture::queued(const QString& journalBox) const {
    return boxes->store().box<LocalCommand>(journalBox.toStdString()).length();
}
