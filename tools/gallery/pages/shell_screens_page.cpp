// The sign-in, registration and pending-records screens, wide and narrow.
// The pending-records screen lists sample writes from a box store made in a
// temporary folder for the gallery's run.

#include "../gallery_registry.h"
#include "models/core/local_command.h"
#include "platform/memory_secure_store.h"
#include "screens/core/login_screen.h"
#include "screens/core/pending_sync_screen.h"
#include "screens/core/register_screen.h"
#include "services/core/global_sync_service.h"
#include "util/boxes/quorv_registry.h"
#include "util/registry.h"
#include "util/session_context.h"
#include "util/session_scope.h"

#include <QCoreApplication>
#include <QTemporaryDir>

namespace {

// Shows the sign-in, registration and pending-records screens at two widths. The first two are
// simply constructed; the third needs a working journal, which sampleJournal() sets up on first
// use. It registers a made-up session, opens the boxes in a temporary folder, queues four commands
// and starts the sync service over them. That order matters, because the box names depend on the
// user and business and the service is made from the registered session.
constexpr QSize kShellWide{1280, 800};
constexpr QSize kShellNarrow{480, 900};

// A signed-in user "u1" with one business "b1", for the sample journal.
class ShellGallerySession : public SessionContext, public SessionScope {
public:
    // Completes at once, with no request behind it.
    QCoro::Task<QString> accessToken() override { co_return QString(); }
    std::optional<QString> selectedCorporationId() const override { return u"c1"_qs; }
    std::optional<QString> selectedBusinessId() const override { return u"b1"_qs; }
    std::optional<QString> currentUsername() const override { return u"ayse"_qs; }
    const UserPermissions& permissions() const override { return UserPermissions::empty(); }
    // The same id as the one the user-scoped boxes are opened for in sampleJournal(); the two have
    // to agree. The same holds for the business id below.
    std::optional<QString> currentUserId() const override { return u"u1"_qs; }
    QStringList businessIds() const override { return {u"b1"_qs}; }
};

// Lets synchronous set-up code wait for a coroutine by running the event loop until the task is
// done. WaitForMoreEvents sleeps between events instead of spinning. A finished task returns at
// once, while one that never finishes would block here for good.
void finish(QCoro::Task<> task) {
    while (!task.isReady()) {
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    }
}

// Writes one command straight into the named box, which must be open already. Only the second of
// the timestamp varies, so the samples fall within one minute and their order follows that
// argument: 5, 12, 20, 31.
void queueSample(QuorvRegistry& boxes, const QString& journal, const char* type, const char* action,
                 const char* id, int second, Json data) {
    LocalCommand::Fields fields;
    fields.id = QString::fromLatin1(id);
    fields.entityType = QString::fromLatin1(type);
    fields.action = QString::fromLatin1(action);
    fields.data = std::move(data);
    fields.timestamp = DateTime::local(2024, 3, 15, 10, 20, second);
    fields.businessId = u"b1"_qs;
    fields.corporationId = u"c1"_qs;
    boxes.store().box<LocalCommand>(journal.toStdString()).add(LocalCommand::create(fields));
}

GlobalSyncService& sampleJournal() {
    // These are static because the boxes and the service go on using them after this function
    // returns. The directory is removed when its object is destroyed at exit.
    static QTemporaryDir folder;
    static MemorySecureStore secureStore;
    static ShellGallerySession session;
    static QuorvRegistry* boxes = nullptr;
    static GlobalSyncService* sync = nullptr;
    // Both pending pages call this. The early return gives them the same service and keeps the
    // samples from being queued twice.
    if (sync) {
        return *sync;
    }
    Registry& registry = Registry::global();
    registry.put<ShellGallerySession>(std::make_unique<ShellGallerySession>());
    // One session object answers for both interfaces, so lookups by either of them see the same
    // user and business.
    registry.alias<SessionContext, ShellGallerySession>();
    registry.alias<SessionScope, ShellGallerySession>();
    boxes = &registry.put<QuorvRegistry>(
        std::make_unique<QuorvRegistry>(secureStore, folder.path().toStdString()));
    // Initialisation comes first, then the user's boxes and those of the business. Each task is
    // finished before the next begins, and all before a sample is written.
    finish(boxes->init());
    finish(boxes->ensureUserScopedBoxesOpen(u"u1"_qs));
    finish(boxes->ensureBusinessBoxesOpen({u"b1"_qs}));
    const QString business = boxes->businessScopedName(u"sync_journal"_qs, u"b1"_qs);
    queueSample(*boxes, business, "Employee", "CREATE", "e1", 5,
                Json{{"firstName", "Ayşe"}, {"lastName", "Kaya"}});
    queueSample(*boxes, business, "Asset", "UPDATE", "a1", 12, Json{{"name", "Endüstriyel fırın"}});
    // Goes into the user's journal while the other three go into the journal of b1, so the screen
    // has entries from both scopes.
    queueSample(*boxes, boxes->userScopedName(u"sync_journal"_qs), "Corporation", "DELETE", "c9",
                20, Json::object());
    queueSample(*boxes, business, "Customer", "ASSIGN", "k1", 31,
                Json{{"title", "Toptan müşteri"}});
    sync = &registry.put<GlobalSyncService>(
        std::make_unique<GlobalSyncService>(registry.find<SessionContext>()));
    // Started last, when the samples are already in the boxes.
    sync->onInit();
    return *sync;
}

QWidget* loginPage() {
    // The callback is a coroutine that ends at once, so it leads nowhere when the screen calls it.
    return new LoginScreen([]() -> QCoro::Task<> { co_return; });
}

QWidget* registerPage() {
    return new RegisterScreen;
}

QWidget* pendingPage() {
    return new PendingSyncScreen(sampleJournal());
}

// No readiness check is passed for these pages, unlike those that drive a screen through steps.
const GalleryRegistration kLogin{{u"login"_qs, u"Sign-in screen"_qs, &loginPage, kShellWide}};
const GalleryRegistration kLoginNarrow{
    {u"login-narrow"_qs, u"Sign-in screen, narrow"_qs, &loginPage, kShellNarrow}};
const GalleryRegistration kRegister{
    {u"register"_qs, u"Registration screen"_qs, &registerPage, kShellWide}};
const GalleryRegistration kRegisterNarrow{
    {u"register-narrow"_qs, u"Registration screen, narrow"_qs, &registerPage, kShellNarrow}};
// Tall enough, at 1900, for the form to be seen in full.
const GalleryRegistration kRegisterWhole{
    {u"register-whole"_qs, u"Registration screen, whole form"_qs, &registerPage, {1000, 1900}}};
const GalleryRegistration kPending{
    {u"pending"_qs, u"Pending records"_qs, &pendingPage, kShellWide}};
const GalleryRegistration kPendingNarrow{
    {u"pending-narrow"_qs, u"Pending records, narrow"_qs, &pendingPage, kShellNarrow}};

}  // namespace
