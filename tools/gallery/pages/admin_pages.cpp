// The administration screens (status board, notification console,
// maintenance) against a test application server started in this process and
// seeded with a plausible back end: a few services down or unreachable, jobs
// with run logs, users and groups. Screenshots wait until each screen has
// loaded. Needs the test peers (a build with tests).

#include "../gallery_registry.h"
#include "../gallery_server.h"

#ifdef VELKORA_GALLERY_PEERS

#include "controllers/admin/keycloak_backfill_controller.h"
#include "controllers/admin/maintenance_log_controller.h"
#include "controllers/admin/maintenance_task_controller.h"
#include "peers/test_app_server.h"
#include "platform/memory_secure_store.h"
#include "screens/admin/maintenance_screen.h"
#include "screens/admin/microservice_status_screen.h"
#include "screens/admin/notification_admin_screen.h"
#include "services/admin/keycloak_backfill_service.h"
#include "services/admin/maintenance_log_service.h"
#include "services/admin/maintenance_task_service.h"
#include "util/boxes/quorv_registry.h"
#include "util/registry.h"
#include "widgets/admin/maintenance_logs_dialog.h"
#include "widgets/admin/maintenance_task_card.h"
#include "widgets/admin/maintenance_task_form_dialog.h"
#include "widgets/dialog_host.h"
#include "widgets/text_controller.h"

#include <QEventLoop>
#include <QTemporaryDir>
#include <QTimer>

#include <memory>

namespace {

// Loads the stored collections first, then scripts answers for three status paths. The ids tie
// this data to the rest of the file: the log rows name t1, the job buildMaintenanceWith looks for;
// u1 and u2 become senders below; the group paths contain b1, the business whose boxes
// GalleryBackEnd opens. Change an id in one place and the others have to follow.
void seedGalleryServer(TestAppServer& server) {
    server.seedAll(Json::parse(R"({
      "/maintenance-task": [
        {"id":"t1","passive":false,"name":"Gece veritabanı yedeği","description":"Üretim veritabanının tam yedeği, 7 gün saklanır.","taskType":"DB_BACKUP","cronExpression":"0 0 3 * * *","enabled":true,"nextFireTime":"2024-03-16T03:00:00","lastFireTime":"2024-03-15T03:00:00"},
        {"id":"t2","passive":false,"name":"Log temizliği","taskType":"LOG_CLEANUP","cronExpression":"0 30 4 * * SUN","enabled":true,"lastFireTime":"2024-03-10T04:30:00"},
        {"id":"t3","passive":false,"name":"Disk sağlığı","taskType":"HDD_HEALTH","enabled":false}
      ],
      "/maintenance-log": [
        {"id":"l1","taskId":"t1","status":"SUCCESS","startTime":"2024-03-15T03:00:00","triggeredBy":"scheduler","durationMs":12340,"stdout":"pg_dump: 2.1 GB yazıldı\nyedek: /backups/velkora-20240315.sql.gz","exitCode":0},
        {"id":"l2","taskId":"t1","status":"FAILED","startTime":"2024-03-14T03:00:00","triggeredBy":"ayse","durationMs":800,"stderr":"pg_dump: bağlantı reddedildi","exitCode":1,"errorMessage":"Yedek alınamadı"},
        {"id":"l3","taskId":"t1","triggeredBy":"scheduler"}
      ],
      "/users": [
        {"id":"u1","firstName":"Ayşe","lastName":"Yılmaz","username":"ayse.yilmaz","email":"ayse@example.com"},
        {"id":"u2","firstName":"Mehmet","lastName":"Demir","username":"mehmet.demir"},
        {"id":"u3","firstName":"Zeynep","lastName":"Kaya","username":"zeynep"}
      ],
      "/groups": [
        {"id":"g1","label":"Muhasebe","path":"/BUSINESS_b1/Finance"},
        {"id":"g2","label":"Satış Ekibi","path":"/BUSINESS_b1/Sales"}
      ],
      "/business": [{"id":"b1"},{"id":"b2"},{"id":"b3"}]
    })"));
    // kNotifyPage is not ready while the screen's sender list is empty, so some seeded users need
    // this grant.
    server.admin().grantSender("u1");
    server.admin().grantSender("u2");
    // Three different kinds of trouble are scripted: an HTTP error here, a connection closed
    // without any answer, and a 200 whose body reports DOWN.
    const auto down = ScriptedResponse::json(503, Json::object());
    server.script("GET", "/service-status/ai/actuator/info", down, -1);
    server.script("GET", "/service-status/legacy-sync/actuator/info",
                  ScriptedResponse::closeConnection(), -1);
    // The request itself succeeds; only the JSON tells that db is down while rabbit is up, so the
    // status code alone does not show the fault.
    server.script("GET", "/service-status/report/actuator/health",
                  ScriptedResponse::json(200, Json::parse(R"({"status":"DOWN","components":{
                      "db":{"status":"DOWN"},"rabbit":{"status":"UP"}}})")),
                  -1);
}

// One back end for every page: the gallery's server seeded, the boxes and the
// administration services and controllers.
struct GalleryBackEnd {
    // The members are initialised in this order before the constructor body runs, so the server,
    // the store and the folder exist when the body uses them. The temporary folder is removed when
    // this object is destroyed.
    TestAppServer& server = galleryServer();
    MemorySecureStore secureStore;
    QTemporaryDir folder;
    // Holds the box registry only while the constructor runs; it is null afterwards.
    std::unique_ptr<QuorvRegistry> boxes;

    // Seeds the server before building anything that may ask it, and waits for each box step
    // before starting the next. The boxes go into the global registry first, then each service
    // ahead of its controller.
    GalleryBackEnd() {
        seedGalleryServer(server);
        Registry& registry = Registry::global();
        boxes = std::make_unique<QuorvRegistry>(secureStore, folder.path().toStdString());
        galleryWait(boxes->init());
        // Only b1 is opened, although the seeded business list also has b2 and b3.
        galleryWait(boxes->ensureBusinessBoxesOpen({u"b1"_qs}));
        // release() gives up ownership without deleting, and the new unique_ptr carries it into
        // the global registry, so the object has one owner throughout.
        registry.put<QuorvRegistry>(std::unique_ptr<QuorvRegistry>(boxes.release()));
        registry.put<MaintenanceTaskService>(std::make_unique<MaintenanceTaskService>());
        registry.put<MaintenanceTaskController>(std::make_unique<MaintenanceTaskController>());
        registry.put<MaintenanceLogService>(std::make_unique<MaintenanceLogService>());
        registry.put<MaintenanceLogController>(std::make_unique<MaintenanceLogController>());
        registry.put<KeycloakBackfillService>(std::make_unique<KeycloakBackfillService>());
        registry.put<KeycloakBackfillController>(std::make_unique<KeycloakBackfillController>());
    }
};

// The static local is built by the first page that calls this, and later calls find it done, so
// seeding and registration happen once per process. At namespace scope it would be built during
// static initialisation, along with the page registrations below.
void ensureGalleryBackEnd() {
    static GalleryBackEnd backEnd;
}

QWidget* buildStatusBoard() {
    ensureGalleryBackEnd();
    return new MicroserviceStatusScreen;
}

// Fills in the texts at once but leaves the choice of a recipient to the event loop, because the
// candidates come from an awaited search.
QWidget* buildNotificationConsole() {
    ensureGalleryBackEnd();
    auto* screen = new NotificationAdminScreen;
    screen->titleText()->setText(QStringLiteral("Planlı bakım"));
    screen->messageText()->setText(
        QStringLiteral("Sistem bu gece 22:00-23:00 arasında bakımda olacak."));
    // A zero timer fires only when events are next processed; showGalleryPage has called show() by
    // then. With the screen as context, the call is dropped if the screen is deleted first.
    QTimer::singleShot(0, screen, [screen] {
        screen->setTarget(NotificationTarget::Users);
        // The lambda captures nothing and takes the pointer as a parameter, because a coroutine
        // keeps its parameters in its own frame while captures would die with this temporary
        // lambda.
        [](QPointer<NotificationAdminScreen> s) -> QCoro::Task<> {
            co_await s->searchCandidates();
            // The screen may have been deleted during the await, which turns the QPointer null.
            // With no candidates nothing is chosen, and kNotifyPage then stays unready until
            // waitForGalleryPage gives up after 300 s.
            if (s && !s->candidates().empty()) {
                s->setChosen(s->candidates().front(), true);
            }
        }(QPointer<NotificationAdminScreen>(screen));
    });
    return screen;
}

QWidget* buildMaintenance() {
    ensureGalleryBackEnd();
    return new MaintenanceScreen;
}

// Serves both as the readiness check of kMaintenancePage and as the signal for
// buildMaintenanceWith to open its dialog. An empty list never counts as loaded, so the seed must
// keep at least one task.
bool maintenanceLoaded(QWidget* page) {
    auto* screen = qobject_cast<MaintenanceScreen*>(page);
    return screen && screen->view() == MaintenanceScreen::View::List && !screen->cards().isEmpty();
}

// A page whose screen, once loaded, opens one of its dialogs.
QWidget* buildMaintenanceWith(bool logs) {
    // The cast holds because buildMaintenance returns a MaintenanceScreen; it must change if that
    // does.
    auto* screen = static_cast<MaintenanceScreen*>(buildMaintenance());
    // A child of the screen, so the polling ends when the page is deleted.
    auto* poll = new QTimer(screen);
    QObject::connect(poll, &QTimer::timeout, screen, [screen, poll, logs] {
        if (!maintenanceLoaded(screen)) {
            return;
        }
        // Stopped before the dialog opens; otherwise each further tick would open another one.
        poll->stop();
        // The nightly backup: it has runs of every kind.
        MaintenanceTask job = screen->cards().first()->job();
        // Searches by id so that the order of the cards does not matter. Without a t1 card the
        // first one is used, and there is a first one because maintenanceLoaded requires it.
        for (const MaintenanceTaskCard* card : screen->cards()) {
            if (card->job().id == u"t1") {
                job = card->job();
            }
        }
        if (logs) {
            screen->showLogs(job);
        } else {
            DialogHost::of(screen)->show(new MaintenanceTaskFormDialog(job));
        }
    });
    // The ticks arrive while waitForGalleryPage turns the event loop.
    poll->start(20);
    return screen;
}

// False until a dialog is on top, so the bare list is not taken for the finished page while the
// poll is still waiting. The logs dialog must also have left its loading view; another dialog
// counts as soon as it is shown.
bool galleryDialogShown(QWidget* page) {
    DialogHost* host = DialogHost::of(page);
    auto* logs = host ? qobject_cast<MaintenanceLogsDialog*>(host->top()) : nullptr;
    if (logs) {
        return logs->view() != MaintenanceLogsDialog::View::Loading;
    }
    return host && host->top() != nullptr;
}

const GalleryRegistration kStatusPage{
    {u"admin-status"_qs, u"Service status board"_qs, &buildStatusBoard, QSize(1280, 900)},
    [](QWidget* page) {
        auto* s = qobject_cast<MicroserviceStatusScreen*>(page);
        return s && !s->isLoading();
    }};
const GalleryRegistration kNotifyPage{
    {u"admin-notify"_qs, u"Notification console"_qs, &buildNotificationConsole, QSize(1280, 900)},
    [](QWidget* page) {
        // Waits for three separate things: the status, the senders and the recipient. The
        // recipient is chosen at the very end of the deferred search in buildNotificationConsole.
        auto* s = qobject_cast<NotificationAdminScreen*>(page);
        return s && s->statusLoaded() && !s->senders().empty() &&
               !s->selection(NotificationTarget::Users).isEmpty();
    }};
const GalleryRegistration kMaintenancePage{
    {u"admin-maintenance"_qs, u"Maintenance"_qs, &buildMaintenance, QSize(1280, 900)},
    &maintenanceLoaded};
// The builder takes no arguments, so a small lambda fixes the flag. Checking the dialog also
// covers the list, since the dialog opens only after maintenanceLoaded holds.
const GalleryRegistration kLogsPage{{u"admin-maintenance-logs"_qs, u"Maintenance: logs"_qs,
                                     [] { return buildMaintenanceWith(true); }, QSize(1280, 900)},
                                    &galleryDialogShown};
const GalleryRegistration kFormPage{{u"admin-maintenance-form"_qs, u"Maintenance: job form"_qs,
                                     [] { return buildMaintenanceWith(false); }, QSize(1280, 900)},
                                    &galleryDialogShown};

}  // namespace

#endif
