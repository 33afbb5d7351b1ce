// The report library against the gallery's server seeded with the demo
// world's report collections: the root, a folder, an open definition with a
// schedule's runs unfolded, the generation dialog and the run log.

#include "../gallery_registry.h"
#include "../gallery_server.h"

#ifdef VELKORA_GALLERY_PEERS

#include "controllers/reports/report_definition_controller.h"
#include "controllers/reports/report_execution_log_controller.h"
#include "controllers/reports/report_folder_controller.h"
#include "controllers/reports/report_schedule_controller.h"
#include "peers/dev_seed.h"
#include "peers/test_app_server.h"
#include "platform/memory_secure_store.h"
#include "screens/reports/report_screen.h"
#include "services/reports/report_definition_service.h"
#include "services/reports/report_execution_log_service.h"
#include "services/reports/report_folder_service.h"
#include "services/reports/report_schedule_service.h"
#include "util/boxes/quorv_registry.h"
#include "util/json_qt.h"
#include "util/registry.h"
#include "widgets/dialog_host.h"
#include "widgets/reports/report_definition_detail.h"
#include "widgets/reports/report_folder_browser.h"
#include "widgets/reports/report_generate_dialog.h"
#include "widgets/reports/report_log_tab.h"
#include "widgets/reports/report_schedule_section.h"

#include <QEventLoop>
#include <QPointer>
#include <QTabBar>
#include <QTemporaryDir>
#include <QTimer>

#include <functional>
#include <memory>

namespace {

// Shows the report screen in five states, all over one back end that is a static in
// reportFolders() and is built on its first use: it seeds the server, makes sure the boxes exist
// and registers services and controllers. Because the controllers are shared, buildReportScreen()
// first resets them, then makes the screen and, where a page needs it, polls a step function that
// opens a folder, a definition or a dialog. A separate readiness check per page looks at what is
// on screen, since a step may end before its data has arrived.
struct ReportGalleryBackEnd {
    // The store and the folder are members so that they outlive the constructor, which hands them
    // to the box registry.
    MemorySecureStore secureStore;
    // QTemporaryDir deletes its directory when destroyed. As a local variable it would take the
    // box files away as soon as the constructor returned.
    QTemporaryDir folder;

    ReportGalleryBackEnd() {
        TestAppServer& server = galleryServer();
        const Json seed = gallerySeed(DevSeed::folder());
        Json reports = Json::object();
        // These four collections are copied as they stand, with no ids rewritten. at() throws if
        // the seed lacks one of them.
        for (const char* path : {"/report-folder", "/report-definition", "/report-schedule",
                                 "/report-execution-log"}) {
            reports[path] = seed.at(path);
        }
        server.seedAll(reports);
        Registry& registry = Registry::global();
        // Another gallery page may have registered its boxes already. Those are then kept, and the
        // initialisation and opening below are skipped.
        if (!registry.tryFind<QuorvRegistry>()) {
            auto boxes = std::make_unique<QuorvRegistry>(secureStore, folder.path().toStdString());
            // Both waits finish before the registry is published, so whoever looks it up finds it
            // initialised and with the boxes of b1 open.
            galleryWait(boxes->init());
            galleryWait(boxes->ensureBusinessBoxesOpen({u"b1"_qs}));
            registry.put<QuorvRegistry>(std::move(boxes));
        }
        registry.put<ReportFolderService>(std::make_unique<ReportFolderService>());
        registry.put<ReportDefinitionService>(std::make_unique<ReportDefinitionService>());
        registry.put<ReportScheduleService>(std::make_unique<ReportScheduleService>());
        registry.put<ReportExecutionLogService>(std::make_unique<ReportExecutionLogService>());
        registry.put<ReportFolderController>(std::make_unique<ReportFolderController>());
        registry.put<ReportDefinitionController>(std::make_unique<ReportDefinitionController>());
        registry.put<ReportScheduleController>(std::make_unique<ReportScheduleController>());
        registry.put<ReportExecutionLogController>(
            std::make_unique<ReportExecutionLogController>());
    }
};

// The way in to the back end: the first call constructs it, so the controller is registered by the
// time find() runs. Later calls only do the lookup.
ReportFolderController& reportFolders() {
    static ReportGalleryBackEnd backEnd;
    return Registry::global().find<ReportFolderController>();
}

ReportDefinitionController& reportDefinitions() {
    // Called for its side effect of building the back end, without which the lookup below could
    // come too early.
    reportFolders();
    return Registry::global().find<ReportDefinitionController>();
}

// A screen at the root; `step` runs every 20 ms until it answers true.
QWidget* buildReportScreen(std::function<bool(ReportScreen*)> step = {}) {
    // The page built before this one may have left a folder entered or a definition open in the
    // shared controllers, so both are reset before the new screen reads them.
    reportDefinitions().closeDetail();
    reportFolders().goToRoot();
    auto* screen = new ReportScreen;
    // An empty std::function tests false, so pages without a step, such as the library root, get
    // no timer.
    if (step) {
        auto* poll = new QTimer(screen);
        // The step is captured by value because the parameter is gone once this function returns.
        // The timer is a child of the screen and stops with it.
        QObject::connect(poll, &QTimer::timeout, screen, [screen, poll, step] {
            if (step(screen)) {
                poll->stop();
            }
        });
        poll->start(20);
    }
    return screen;
}

// Not loading is also true before a load has begun, so at least one card is required too. A folder
// with no cards therefore never counts as loaded.
bool reportBrowserLoaded(ReportScreen* screen) {
    return !reportFolders().isLoading() && !reportDefinitions().isLoading() &&
           !screen->browser()->cards().isEmpty();
}

// Enters the finance folder once the folders are in.
bool reportEnterFinance(ReportScreen* screen) {
    if (!reportBrowserLoaded(screen)) {
        return false;
    }
    // The answer is true whether or not the folder was found, so the polling ends either way. That
    // a folder was really entered is checked by the page's readiness function through
    // currentFolder().
    for (const ReportFolder& folder : reportFolders().folders.items()) {
        if (folder.id == u"rf-finans") {
            reportFolders().enterFolder(folder);
        }
    }
    return true;
}

// Opens the expense summary and unfolds its schedule's runs.
std::function<bool(ReportScreen*)> reportOpenSummary(bool withDialog) {
    // The step is copied into the timer's lambda, and the shared pointer lets the copies use one
    // counter. It goes from 0 (waiting for the folders) to 1 (waiting for the definitions) to 2
    // (waiting for the detail and its schedules).
    auto stage = std::make_shared<int>(0);
    return [stage, withDialog](ReportScreen* screen) {
        // Answers false even after entering the folder, so the definitions are looked at on a
        // later tick and not in the middle of this one.
        if (*stage == 0) {
            *stage += reportEnterFinance(screen) ? 1 : 0;
            return false;
        }
        if (*stage == 1) {
            // An empty list means that the folder's definitions are not in yet, so the stage stays
            // at 1.
            if (reportDefinitions().isLoading() || reportDefinitions().definitions.isEmpty()) {
                return false;
            }
            for (const ReportDefinition& definition : reportDefinitions().definitions.items()) {
                if (definition.id == u"rd-gider-ozet") {
                    reportDefinitions().openDetail(definition);
                }
            }
            *stage = 2;
            return false;
        }
        // The detail exists only after a definition was opened, and its schedules load separately,
        // so the tiles are waited for before the first one is used.
        ReportDefinitionDetail* detail = screen->detail();
        if (!detail || Registry::global().find<ReportScheduleController>().isLoading() ||
            detail->scheduleSection()->tiles().isEmpty()) {
            return false;
        }
        // The dialog takes its content from the selected definition, which is why this has to come
        // after stage 1 has opened it.
        if (withDialog) {
            DialogHost::of(screen)->show(
                new ReportGenerateDialog(reportDefinitions().selectedDefinition()->jrxmlContent));
        } else {
            // A toggle must happen once: the step answers true right after it, which stops the
            // timer before a further tick could fold the runs up again.
            detail->scheduleSection()->tiles().first()->toggleLogs();
        }
        return true;
    };
}

// Stricter than the step, which ends as soon as the runs are unfolded. This waits until the first
// tile has its runs loaded.
bool reportSummaryShown(QWidget* page) {
    auto* screen = qobject_cast<ReportScreen*>(page);
    if (!screen || !screen->detail()) {
        return false;
    }
    const QList<ReportScheduleTile*> tiles = screen->detail()->scheduleSection()->tiles();
    return !tiles.isEmpty() && tiles.first()->runsLoaded();
}

// Checks the type of the topmost dialog. qobject_cast gives null for a null pointer, so a host
// with no dialog open answers false.
bool reportDialogShown(QWidget* page) {
    DialogHost* host = DialogHost::of(page);
    return host && qobject_cast<ReportGenerateDialog*>(host->top()) != nullptr;
}

const GalleryRegistration kReportRootPage{
    {u"reports-root"_qs, u"Reports: library root"_qs, [] { return buildReportScreen(); },
     QSize(1280, 900)},
    [](QWidget* page) {
        auto* screen = qobject_cast<ReportScreen*>(page);
        // The run log loads alongside the browser, so the page waits for its controller as well.
        return screen && reportBrowserLoaded(screen) &&
               !Registry::global().find<ReportExecutionLogController>().isLoading();
    }};
const GalleryRegistration kReportFolderPage{
    {u"reports-folder"_qs, u"Reports: a folder"_qs,
     [] { return buildReportScreen(&reportEnterFinance); }, QSize(1280, 900)},
    [](QWidget* page) {
        auto* screen = qobject_cast<ReportScreen*>(page);
        // The root would already pass as loaded. Requiring a current folder and at least one
        // definition tells the folder's contents from the root shown before it.
        return screen && reportFolders().currentFolder() && reportBrowserLoaded(screen) &&
               !reportDefinitions().definitions.isEmpty();
    }};
// reportOpenSummary() is called inside the page function, so each build gets its own counter
// starting at 0. The generation page below differs only in passing true.
const GalleryRegistration kReportDetailPage{
    {u"reports-detail"_qs, u"Reports: definition and schedules"_qs,
     [] { return buildReportScreen(reportOpenSummary(false)); }, QSize(1280, 1000)},
    &reportSummaryShown};
const GalleryRegistration kReportGeneratePage{
    {u"reports-generate"_qs, u"Reports: generation dialog"_qs,
     [] { return buildReportScreen(reportOpenSummary(true)); }, QSize(1280, 1000)},
    &reportDialogShown};
const GalleryRegistration kReportLogPage{
    {u"reports-log"_qs, u"Reports: run log"_qs,
     [] {
         // buildReportScreen() always makes a ReportScreen but returns it as a QWidget, so the
         // static cast holds.
         auto* screen = static_cast<ReportScreen*>(buildReportScreen());
         screen->tabs()->setCurrentIndex(1);
         return screen;
     },
     QSize(1280, 900)},
    [](QWidget* page) {
        // The cards are waited for as well as the tab, because switching to it does not mean that
        // its entries have arrived.
        auto* screen = qobject_cast<ReportScreen*>(page);
        return screen && screen->tabs()->currentIndex() == 1 &&
               !screen->logTab()->cards().isEmpty();
    }};

}  // namespace

#endif
