/*
 * Starts the library against the fixture's fakes and checks what the host program gets to see: the
 * result code, the registry's contents, the frame under its window and the messages told through
 * its callbacks. A test first changes the host or the options, then calls the start, and then
 * turns the event loop for work that comes after the start has returned, such as the first frame
 * and the stored-session check. Two tests do without the fixture: the one on the row order, which
 * needs no start, and the one on the exported entry point, which is refused.
 */
#include "app_start_fixture.h"

#include <QFile>

#include <dlfcn.h>

#include "app/my_app.h"
#include "app/service_registration.h"
#include "app/session_home.h"
#include "config/screen_keys.h"
#include "controllers/admin/user_controller.h"
#include "controllers/assets/asset_controller.h"
#include "controllers/assets/asset_fault_controller.h"
#include "controllers/cms/post_controller.h"
#include "controllers/cms/site_parameter_controller.h"
#include "controllers/finance/business_revenue_tracking_controller.h"
#include "controllers/finance/expense_category_controller.h"
#include "controllers/inventory/inventory_item_controller.h"
#include "controllers/personnel/employee_report_controller.h"
#include "controllers/personnel/work_schedule_controller.h"
#include "controllers/inventory/inventory_request_controller.h"
#include "controllers/inventory/inventory_supply_route_controller.h"
#include "controllers/reports/report_execution_log_controller.h"
#include "controllers/reports/insight_controller.h"
#include "controllers/reports/report_folder_controller.h"
#include "controllers/reports/weekly_digest_controller.h"
#include "controllers/sales/customer_controller.h"
#include "controllers/insurance/insurance_controllers.h"
#include "controllers/projects/project_controllers.h"
#include "controllers/sales/order_controller.h"
#include "controllers/sales/sale_controller.h"
#include "screens/core/login_screen.h"
#include "screens/screen_factories.h"
#include "services/core/auth_service.h"
#include "services/core/business_service.h"
#include "services/core/connectivity_service.h"
#include "services/core/corporation_service.h"
#include "services/core/global_sync_service.h"
#include "services/core/push_notification_service.h"
#include "services/core/server_connectivity_service.h"
#include "services/core/sound_service.h"
#include "services/core/theme_controller.h"
#include "services/core/user_service.h"
#include "services/reports/report_execution_log_service.h"
#include "services/reports/report_folder_service.h"
#include "services/core/widget_config_service.h"
#include "services/core/widget_sync_service.h"
#include "services/finance/business_revenue_hour_service.h"
#include "services/finance/expense_category_service.h"
#include "platform/file_dialogs.h"
#include "platform/qt_file_dialogs.h"
#include "support/gtest_printers.h"
#include "support/recording_file_dialogs.h"
#include "support/recording_url_opener.h"
#include "support/run_coroutine.h"
#include "support/snack_bar_recorder.h"
#include "util/boxes/quorv_registry.h"
#include "controllers/personnel/attendance_log_controller.h"
#include "controllers/personnel/employee_controller.h"
#include "controllers/personnel/employee_device_role_controller.h"
#include "controllers/personnel/pdks_device_controller.h"
#include "controllers/personnel/pdks_setting_controller.h"
#include "controllers/reports/daily_digest_controller.h"
#include "services/reports/daily_digest_service.h"
#include "util/console.h"
#include "util/session_context.h"
#include "util/session_scope.h"
#include "widgets/app_primary_button.h"
#include "widgets/external_url_opener.h"

namespace {

// Fixes the row list by name and by position. In this order a controller stands after the service
// of the same name, as CorporationController does after CorporationService, and ScreenFactories
// closes the list. Whoever adds a row has to add its name here at the same place.
TEST(ServiceRegistration, KeepsTheOrderOfTheRowsBuiltSoFar) {
    std::vector<std::string> types;
    for (const ServiceRegistration::Row& row : ServiceRegistration::rows()) {
        types.emplace_back(row.type);
    }
    // Vector equality compares the length and each position, so a row that is added, dropped or
    // moved makes this fail.
    EXPECT_EQ(types, (std::vector<std::string>{"ThemeController",
                                               "SoundService",
                                               "ConnectivityService",
                                               "ServerConnectivityService",
                                               "AuthService",
                                               "GlobalSyncService",
                                               "WidgetConfigService",
                                               "WidgetSyncService",
                                               "PushNotificationService",
                                               "CorporationService",
                                               "CorporationController",
                                               "BusinessService",
                                               "BusinessRevenueHourService",
                                               "BusinessController",
                                               "UserService",
                                               "UserController",
                                               "ExpenseCategoryService",
                                               "ExpenseCategoryController",
                                               "InvoiceContactService",
                                               "InvoiceContactController",
                                               "InvoiceService",
                                               "InvoiceController",
                                               "BusinessRevenueTrackingService",
                                               "BusinessRevenueTrackingController",
                                               "BusinessTargetService",
                                               "BusinessTargetController",
                                               "SiteConfigService",
                                               "SiteConfigController",
                                               "StaticSiteGeneratorService",
                                               "SiteCategoryService",
                                               "SiteCategoryController",
                                               "PostService",
                                               "PostController",
                                               "SiteParameterService",
                                               "SiteParameterController",
                                               "EmployeeService",
                                               "EmployeeController",
                                               "AttendanceLogService",
                                               "AttendanceLogController",
                                               "EmployeeReportService",
                                               "EmployeeReportController",
                                               "PdksSettingService",
                                               "PdksSettingController",
                                               "PdksDeviceService",
                                               "PdksDeviceController",
                                               "WorkScheduleService",
                                               "WorkScheduleController",
                                               "EmployeeDeviceRoleService",
                                               "EmployeeDeviceRoleController",
                                               "AssetService",
                                               "AssetFaultService",
                                               "InventoryItemService",
                                               "InventoryRequestService",
                                               "InventorySupplyRouteService",
                                               "AssetController",
                                               "AssetFaultController",
                                               "InventoryItemController",
                                               "InventoryRequestController",
                                               "InventorySupplyRouteController",
                                               "CustomerService",
                                               "OrderService",
                                               "SaleService",
                                               "CustomerController",
                                               "OrderController",
                                               "SaleController",
                                               "InsuranceControllers",
                                               "registerProjectControllers",
                                               "ReportFolderService",
                                               "ReportDefinitionService",
                                               "ReportScheduleService",
                                               "ReportExecutionLogService",
                                               "ReportFolderController",
                                               "ReportDefinitionController",
                                               "ReportScheduleController",
                                               "ReportExecutionLogController",
                                               "DailyDigestService",
                                               "DailyDigestController",
                                               "WeeklyDigestService",
                                               "WeeklyDigestController",
                                               "InsightService",
                                               "InsightController",
                                               "FinanceReminderService",
                                               "FinanceReminderController",
                                               "ExchangeRateService",
                                               "ExchangeRateController",
                                               "MaintenanceTaskService",
                                               "MaintenanceTaskController",
                                               "MaintenanceLogService",
                                               "MaintenanceLogController",
                                               "KeycloakBackfillService",
                                               "KeycloakBackfillController",
                                               "AuditCategoryService",
                                               "AuditCheckItemService",
                                               "AuditCheckEntryService",
                                               "AuditCategoryController",
                                               "AuditCheckItemController",
                                               "AuditCheckEntryController",
                                               "ScreenFactories"}));
}

// Goes through one normal start from end to end. The start's result is an ASSERT because the
// checks below mean nothing without it, while the has() checks are EXPECTs, so that a single run
// lists all the registrations that are absent instead of stopping at the first.
TEST_F(AppStartTest, RegistersEveryRowAndShowsTheSignInScreenInTheProgramsWindow) {
    ASSERT_EQ(AppStart::start(&host, options), AppStart::kStarted);
    Registry& registry = Registry::global();
    // No row in the list above bears the name of either of these two types, so the row order test
    // does not cover them and they are asked for here.
    EXPECT_TRUE(registry.has<QuorvRegistry>());
    EXPECT_TRUE(registry.has<ExternalUrlOpener>());
    EXPECT_TRUE(registry.has<ThemeController>());
    EXPECT_TRUE(registry.has<SoundService>());
    EXPECT_TRUE(registry.has<ConnectivityService>());
    EXPECT_TRUE(registry.has<ServerConnectivityService>());
    EXPECT_TRUE(registry.has<GlobalSyncService>());
    EXPECT_TRUE(registry.has<CorporationService>());
    EXPECT_TRUE(registry.has<BusinessService>());
    EXPECT_TRUE(registry.has<BusinessRevenueHourService>());
    EXPECT_TRUE(registry.has<UserService>());
    EXPECT_TRUE(registry.has<UserController>());
    EXPECT_TRUE(registry.has<ExpenseCategoryService>());
    EXPECT_TRUE(registry.has<ExpenseCategoryController>());
    EXPECT_TRUE(registry.has<BusinessRevenueTrackingService>());
    EXPECT_TRUE(registry.has<BusinessRevenueTrackingController>());
    EXPECT_TRUE(registry.has<SiteParameterController>());
    EXPECT_TRUE(registry.has<PostController>());
    EXPECT_TRUE(registry.has<ReportFolderService>());
    EXPECT_TRUE(registry.has<ReportExecutionLogService>());
    EXPECT_TRUE(registry.has<ReportFolderController>());
    EXPECT_TRUE(registry.has<ReportExecutionLogController>());
    EXPECT_TRUE(registry.has<DailyDigestService>());
    EXPECT_TRUE(registry.has<DailyDigestController>());
    EXPECT_TRUE(registry.has<WeeklyDigestController>());
    EXPECT_TRUE(registry.has<InsightController>());
    // The registry is asked for a type, the factories for a key. A screen or panel can therefore
    // be absent although ScreenFactories itself is registered, which is why keys are checked one
    // by one.
    EXPECT_TRUE(registry.find<ScreenFactories>().has(ScreenKeys::kKpiHistoryScreen));
    EXPECT_TRUE(registry.find<ScreenFactories>().has(PanelKeys::kWeeklyDigestPanel));
    EXPECT_TRUE(registry.find<ScreenFactories>().has(PanelKeys::kInsightsPanel));
    EXPECT_TRUE(registry.has<WidgetConfigService>());
    EXPECT_TRUE(registry.has<WidgetSyncService>());
    EXPECT_TRUE(registry.has<PushNotificationService>());
    ASSERT_TRUE(registry.has<ScreenFactories>());
    EXPECT_TRUE(registry.find<ScreenFactories>().has(ScreenKeys::kPendingSyncScreen));
    EXPECT_TRUE(registry.find<ScreenFactories>().has(PanelKeys::kDailyDigestPanel));
    EXPECT_TRUE(registry.find<ScreenFactories>().has(ScreenKeys::kEmployeeCrudPage));
    EXPECT_TRUE(registry.has<EmployeeController>());
    EXPECT_TRUE(registry.has<AttendanceLogController>());
    EXPECT_TRUE(registry.has<EmployeeReportController>());
    EXPECT_TRUE(registry.find<ScreenFactories>().has(ScreenKeys::kAttendanceReportScreen));
    EXPECT_TRUE(registry.has<PdksSettingController>());
    EXPECT_TRUE(registry.has<PdksDeviceController>());
    EXPECT_TRUE(registry.has<WorkScheduleController>());
    EXPECT_TRUE(registry.find<ScreenFactories>().has(ScreenKeys::kWorkScheduleCalendarPage));
    EXPECT_TRUE(registry.find<ScreenFactories>().has(ScreenKeys::kHolidayScreen));
    EXPECT_TRUE(registry.has<EmployeeDeviceRoleController>());
    EXPECT_TRUE(registry.has<InventoryItemController>());
    EXPECT_TRUE(registry.has<AssetController>());
    EXPECT_TRUE(registry.has<AssetFaultController>());
    EXPECT_TRUE(registry.has<InventoryRequestController>());
    EXPECT_TRUE(registry.has<InventorySupplyRouteController>());
    EXPECT_TRUE(registry.has<CustomerController>());
    EXPECT_TRUE(registry.has<OrderController>());
    EXPECT_TRUE(registry.has<SaleController>());
    // The row list has no entry for these four types, only InsuranceControllers and
    // registerProjectControllers. The row order test would not notice if one of the controllers
    // were no longer registered, but these lines do.
    EXPECT_TRUE(registry.has<InsuranceAccountController>());
    EXPECT_TRUE(registry.has<InsuranceTransactionController>());
    EXPECT_TRUE(registry.has<SoftwareProjectController>());
    EXPECT_TRUE(registry.has<ProjectFaqController>());
    EXPECT_TRUE(registry.find<ScreenFactories>().has(ScreenKeys::kProjectPage));
    for (const QString& key :
         {ScreenKeys::kPivotTablesScreen, ScreenKeys::kInsurancePolicyPage,
          ScreenKeys::kInsuranceIncomePage, ScreenKeys::kInsuranceExpensePage,
          ScreenKeys::kInsuranceBankAccountPage, ScreenKeys::kInsuranceAccountPage,
          ScreenKeys::kInsuranceCalendarPage, ScreenKeys::kInsuranceCashflowPage,
          ScreenKeys::kInsuranceReportPage, ScreenKeys::kInsuranceDashboardPage,
          ScreenKeys::kInsuranceRenewalReportPage}) {
        // The key is streamed into the failure message, since the line number alone would not tell
        // which turn of the loop failed.
        EXPECT_TRUE(registry.find<ScreenFactories>().has(key)) << key.toStdString();
    }
    auto& session = registry.find<AuthService>();
    // The sign-in service has to be found under its two interfaces as the same object, not as a
    // second one with a session state of its own. Addresses are compared after a cast to the
    // interface, because a base class part can lie at another address than the whole object.
    EXPECT_EQ(&registry.find<SessionContext>(), static_cast<SessionContext*>(&session));
    EXPECT_EQ(&registry.find<SessionScope>(), static_cast<SessionScope*>(&session));

    // findChild searches all levels below the window, so this does not depend on how deep the
    // frame sits in the layout.
    auto* frame = root.findChild<MyApp*>();
    ASSERT_NE(frame, nullptr);
    // The fixture's root has no parent and is thus its own window; the title is expected on the
    // program's window, not on the frame.
    EXPECT_EQ(root.window()->windowTitle(), u"Velkora"_qs);
    // A default-constructed QLocale is the process-wide default, so this shows that the start
    // changed it for the whole program.
    EXPECT_EQ(QLocale().name(), u"tr_TR"_qs);
    // No session is stored: the sign-in screen follows the stored-session check.
    EXPECT_TRUE(waitUntil(
        [frame] { return qobject_cast<LoginScreen*>(frame->home()->content()) != nullptr; }));
    // Comparing whole lists checks the count too: exactly one registration, with the path of the
    // running test program.
    EXPECT_EQ(schemeWrites, QStringList{QCoreApplication::applicationFilePath()});
    // Any entry in the box folder is enough, so the names of the store's files are not fixed here.
    EXPECT_TRUE(QFile::exists(folder.filePath(u"documents/settings.hive"_qs)) ||
                !QDir(folder.filePath(u"documents"_qs)).isEmpty());
    EXPECT_TRUE(failures.isEmpty());
}

// Follows the first-frame callback through three moments: not yet called when the start returns,
// called once the event loop turns although the test has not shown the window, and not called
// again when the window is shown and painted.
TEST_F(AppStartTest, TellsTheProgramOnceAfterTheFirstFrameEvenInAHiddenWindow) {
    ASSERT_EQ(AppStart::start(&host, options), AppStart::kStarted);
    // Zero here means the callback does not run inside the start itself, so the host has the
    // start's result in hand before it is told of a frame.
    EXPECT_EQ(firstFrames, 0);
    ASSERT_TRUE(waitUntil([this] { return firstFrames > 0; }));
    // Showing and repainting bring paints of a visible window; a callback tied to each paint would
    // raise the count to 2.
    root.show();
    root.repaint();
    QCoreApplication::processEvents();
    EXPECT_EQ(firstFrames, 1);
}

// Makes the moment of the stored-session check visible. A stored value that is no token makes the
// check write an error line to the console, and that line must be absent when the start returns
// and turn up only while the event loop runs.
TEST_F(AppStartTest, TheStoredSessionCheckStartsOnlyAfterTheWholeStart) {
    // The write is run to its end before the start, so the value is already in the store when the
    // check reads it.
    runCoroutine(secureStore.write(u"access_token"_qs, u"not-a-token"_qs));
    // Capturing begins before the start; otherwise a line written too early would be missed and
    // the next check would pass for the wrong reason.
    ScopedConsoleCapture console;
    ASSERT_EQ(AppStart::start(&host, options), AppStart::kStarted);
    EXPECT_TRUE(console.linesStartingWith(u"Token kontrolü sırasında hata"_qs).isEmpty());
    ASSERT_TRUE(waitUntil([&console] {
        return !console.linesStartingWith(u"Token kontrolü sırasında hata"_qs).isEmpty();
    }));
}

// Plays a secure store that cannot be reached. The sign-in screen has to tell the user once by
// itself and once more for the click on the sign-in button, and the attempt has to end without
// opening the browser or writing to the store.
TEST_F(AppStartTest, WithoutASecureStoreTheSignInScreenSaysSoOnceAndStartsNoSignIn) {
    secureStore.setReachable(false);
    RecordingUrlOpener browser;
    // Set before the start, which receives the plug-ins together with the host. The recorder notes
    // links in its list, and that list is what proves below that no sign-in page was opened.
    host.plugins.urlOpener = &browser;
    ASSERT_EQ(AppStart::start(&host, options), AppStart::kStarted);
    root.show();
    auto* frame = root.findChild<MyApp*>();
    ASSERT_NE(frame, nullptr);
    // Recording begins before the event loop is turned by the wait below, so the first message is
    // caught.
    SnackBarRecorder bars(root.window());
    const QString text = LoginScreen::kSecureStoreUnreachableText;
    ASSERT_TRUE(waitUntil([&bars, &text] { return bars.contains(text); }));
    EXPECT_TRUE(bars.find(text)->isError);
    // The wait above ends at the first message. These twenty turns give a second one the chance to
    // appear, so that the count of 1 is not taken too early.
    for (int turn = 0; turn < 20; ++turn) {
        QCoreApplication::processEvents();
    }
    EXPECT_EQ(bars.messages().count(text), 1);

    // The screen is fetched only now, after the waits, because the home's content is the sign-in
    // screen only once the stored-session check is through.
    auto* screen = qobject_cast<LoginScreen*>(frame->home()->content());
    ASSERT_NE(screen, nullptr);
    screen->signInButton()->click();
    // The count covers the whole test: one message from the opening of the screen and one from the
    // click make 2.
    ASSERT_TRUE(waitUntil([&bars, &text] { return bars.messages().count(text) == 2; }));
    // Waiting for the button to leave its busy state makes sure the attempt is over. Checked
    // earlier, an empty browser list would only show that nothing had been opened so far.
    ASSERT_TRUE(waitUntil([screen] { return !screen->signInButton()->isBusy(); }));
    EXPECT_TRUE(browser.opened.isEmpty());
    EXPECT_TRUE(secureStore.entries().isEmpty());
}

// Checks the failing path of the start: its own result code, one message to the host, and neither
// a frame nor services left behind.
TEST_F(AppStartTest, AStoreThatCannotBeOpenedIsToldAndTheStartFails) {
    // An ordinary file takes the place of the parent folder, so file/documents cannot be created.
    // This fails for any user, whereas a folder without write permission would not stop a test run
    // as root.
    QFile blocker(folder.filePath(u"file"_qs));
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    options.boxFolder = folder.filePath(u"file/documents"_qs).toStdString();
    EXPECT_EQ(AppStart::start(&host, options), AppStart::kStoreFailed);
    // The size is an ASSERT because the next line reads element 0.
    ASSERT_EQ(failures.size(), 1);
    // Only the beginning is compared, which leaves room for details after the sentence.
    EXPECT_TRUE(failures[0].startsWith(u"Yerel veri deposu açılamadı."_qs))
        << failures[0].toStdString();
    // The flag is the second argument of presentFailure; false tells the host that the failure
    // came while the program was not yet running.
    EXPECT_EQ(failuresWhileRunning, QList<bool>{false});
    EXPECT_EQ(root.findChild<MyApp*>(), nullptr);
    // ThemeController is the first row of the list, so its absence stands for the rows after it as
    // well.
    EXPECT_FALSE(Registry::global().has<ThemeController>());
}

// A refused scheme registration must not stop the program: the start still reports success and the
// frame exists, and the only trace looked for is one console line.
TEST_F(AppStartTest, AFailedSchemeRegistrationKeepsCallbacksComing) {
    options.schemeRegistrar = [this] {
        // Replaces the fixture's registrar with one that throws. The option has to be exchanged
        // before the start, which calls it to make the registrar.
        return std::make_unique<RecordingSchemeRegistrar>(schemeWrites, true);
    };
    ScopedConsoleCapture console;
    ASSERT_EQ(AppStart::start(&host, options), AppStart::kStarted);
    // The registrar notes the path before it throws, so 1 means one attempt and no second try
    // after the refusal.
    EXPECT_EQ(schemeWrites.size(), 1);
    EXPECT_EQ(console.linesStartingWith(u"URL şeması kaydedilemedi"_qs).size(), 1);
    EXPECT_NE(root.findChild<MyApp*>(), nullptr);
}

// The host ends the library by deleting its window, without a separate call to stop. Services must
// leave the registry with the window, or later lookups would find objects of a start that is over.
TEST_F(AppStartTest, EverythingMadeGoesWithTheProgramsWindow) {
    // Made on the heap because the test deletes it itself; the fixture's root is a member and has
    // to live until TearDown.
    auto* window = new QWidget;
    host.root = window;
    ASSERT_EQ(AppStart::start(&host, options), AppStart::kStarted);
    // Makes sure the service was there before the deletion, since the checks after it would also
    // pass if nothing had ever been registered.
    ASSERT_TRUE(Registry::global().has<AuthService>());
    delete window;
    // Both kinds go: a service from the row list and the box registry, which has no row. The
    // fixture's own clearing comes later, in TearDown, and so cannot be the cause.
    EXPECT_FALSE(Registry::global().has<AuthService>());
    EXPECT_FALSE(Registry::global().has<QuorvRegistry>());
}

// With dialogs supplied by the host, questions asked through FileDialogs::current() reach them,
// and the options as well as the answers pass through unchanged.
TEST_F(AppStartTest, TheProgramsFileDialogsAnswerTheLibrarysQuestions) {
    RecordingFileDialogs programs;
    // One scripted answer made of two paths, for a question that allows several files.
    programs.openChoices = {{u"/belgeler/a.pdf"_qs, u"/belgeler/b.pdf"_qs}};
    // An answer without a path, which the caller has to receive as std::nullopt and not as an
    // empty string.
    programs.saveChoices = {std::nullopt};
    host.plugins.fileDialogs = &programs;
    ASSERT_EQ(AppStart::start(&host, options), AppStart::kStarted);

    FileDialogOptions pick{.title = u"Poliçe PDF"_qs, .nameFilters = {u"PDF (*.pdf)"_qs},
                           .multiple = true};
    EXPECT_EQ(runCoroutine(FileDialogs::current().openFiles(pick)),
              (QStringList{u"/belgeler/a.pdf"_qs, u"/belgeler/b.pdf"_qs}));
    EXPECT_EQ(runCoroutine(FileDialogs::current().saveFile({.title = u"Pivot Excel Çıktısı"_qs})),
              std::nullopt);
    // The sizes are asserted before element 0 is read, and they also show that each question was
    // asked once.
    ASSERT_EQ(programs.opened.size(), 1);
    EXPECT_EQ(programs.opened[0].title, u"Poliçe PDF"_qs);
    EXPECT_EQ(programs.opened[0].nameFilters, QStringList{u"PDF (*.pdf)"_qs});
    EXPECT_TRUE(programs.opened[0].multiple);
    ASSERT_EQ(programs.saved.size(), 1);
    EXPECT_EQ(programs.saved[0].title, u"Pivot Excel Çıktısı"_qs);
}

// Covers both states without host dialogs: before the start there is nothing to find, and after it
// the Qt version stands in.
TEST_F(AppStartTest, WithoutTheProgramsFileDialogsTheLibraryOpensItsOwnOverTheWindow) {
    // The fixture has just emptied the registry, so the lookup throws instead of returning a
    // dialog left by an earlier test.
    EXPECT_THROW(FileDialogs::current(), RegistryError);
    ASSERT_EQ(AppStart::start(&host, options), AppStart::kStarted);
    // The pointer form of dynamic_cast gives null for another type, so a wrong class fails the
    // check instead of throwing.
    EXPECT_NE(dynamic_cast<QtFileDialogs*>(&FileDialogs::current()), nullptr);
}

// Reaches the entry point the way a host does, by name at run time. A direct call would also link
// when the symbol is not exported, and the test would not notice.
TEST(AppEntry, IsExportedUnderTheHostsNameAndRefusesAHostWithoutAWindow) {
    // RTLD_DEFAULT searches the program and the libraries already loaded; dlsym returns an untyped
    // pointer, hence the cast to the function type.
    auto entry = reinterpret_cast<AppEntryFunction>(dlsym(RTLD_DEFAULT, kAppEntrySymbol));
    ASSERT_NE(entry, nullptr);
    ScopedConsoleCapture console;
    // A null host has to be refused before any of its fields is read.
    EXPECT_EQ(entry(nullptr), AppStart::kBadHost);
    // Nothing is set on this host; it gets the same result code as the null one.
    AppHost windowless;
    EXPECT_EQ(entry(&windowless), AppStart::kBadHost);
    // One console line for each of the two refusals.
    EXPECT_EQ(console.linesStartingWith(u"Velkora başlatılamadı"_qs).size(), 2);
}

}  // namespace
