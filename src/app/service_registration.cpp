/*
 * Fills the global registry with the program's services, controllers and screen factories.
 * registerAll() walks the table from rows() top to bottom, and each row's function builds its part
 * and hands it to the registry. Some rows look up what must already be registered, so the order of
 * the table is also the order of dependencies. Types with a default constructor go through
 * addService() or addScoped(), which check at compile time on which side of ScopedState a type
 * stands; types that need arguments call put() themselves. No row adds SettingsBox, so it has to
 * be available before the first row runs.
 */
#include "app/service_registration.h"

#include "app/app_platform.h"
#include "app/screen_registration.h"
#include "controllers/admin/business_controller.h"
#include "controllers/admin/corporation_controller.h"
#include "controllers/admin/keycloak_backfill_controller.h"
#include "controllers/admin/maintenance_log_controller.h"
#include "controllers/admin/maintenance_task_controller.h"
#include "controllers/admin/user_controller.h"
#include "controllers/assets/asset_controller.h"
#include "controllers/assets/asset_fault_controller.h"
#include "controllers/audits/audit_controllers.h"
#include "controllers/cms/post_controller.h"
#include "controllers/cms/site_category_controller.h"
#include "controllers/cms/site_config_controller.h"
#include "controllers/cms/site_parameter_controller.h"
#include "controllers/finance/business_revenue_tracking_controller.h"
#include "controllers/finance/business_target_controller.h"
#include "controllers/finance/dashboard_finance_controllers.h"
#include "controllers/finance/expense_category_controller.h"
#include "controllers/finance/invoice_contact_controller.h"
#include "controllers/finance/invoice_controller.h"
#include "controllers/insurance/insurance_controllers.h"
#include "controllers/inventory/inventory_item_controller.h"
#include "controllers/inventory/inventory_request_controller.h"
#include "controllers/inventory/inventory_supply_route_controller.h"
#include "controllers/personnel/attendance_log_controller.h"
#include "controllers/personnel/employee_controller.h"
#include "controllers/personnel/employee_device_role_controller.h"
#include "controllers/personnel/employee_report_controller.h"
#include "controllers/personnel/pdks_device_controller.h"
#include "controllers/personnel/pdks_setting_controller.h"
#include "controllers/personnel/work_schedule_controller.h"
#include "controllers/projects/project_controllers.h"
#include "controllers/reports/daily_digest_controller.h"
#include "controllers/reports/insight_controller.h"
#include "controllers/reports/report_definition_controller.h"
#include "controllers/reports/report_execution_log_controller.h"
#include "controllers/reports/report_folder_controller.h"
#include "controllers/reports/report_schedule_controller.h"
#include "controllers/reports/weekly_digest_controller.h"
#include "controllers/sales/customer_controller.h"
#include "controllers/sales/order_controller.h"
#include "controllers/sales/sale_controller.h"
#include "platform/home_widget_inactive_bridge.h"
#include "screens/screen_factories.h"
#include "services/admin/keycloak_backfill_service.h"
#include "services/admin/maintenance_log_service.h"
#include "services/admin/maintenance_task_service.h"
#include "services/assets/asset_fault_service.h"
#include "services/assets/asset_service.h"
#include "services/cms/cms_services.h"
#include "services/cms/post_service.h"
#include "services/cms/static_site_generator_service.h"
#include "services/core/auth_service.h"
#include "services/core/business_service.h"
#include "services/core/connectivity_service.h"
#include "services/core/corporation_service.h"
#include "services/core/global_sync_service.h"
#include "services/core/push_notification_service.h"
#include "services/core/server_connectivity_service.h"
#include "services/core/settings_box.h"
#include "services/core/sound_service.h"
#include "services/core/theme_controller.h"
#include "services/core/user_service.h"
#include "services/core/widget_config_service.h"
#include "services/core/widget_sync_service.h"
#include "services/finance/business_revenue_hour_service.h"
#include "services/finance/business_revenue_tracking_service.h"
#include "services/finance/business_target_service.h"
#include "services/finance/expense_category_service.h"
#include "services/inventory/inventory_item_service.h"
#include "services/inventory/inventory_request_service.h"
#include "services/inventory/inventory_supply_route_service.h"
#include "services/personnel/employee_report_service.h"
#include "services/personnel/employee_service.h"
#include "services/personnel/work_schedule_service.h"
#include "services/reports/daily_digest_service.h"
#include "services/reports/insight_service.h"
#include "services/reports/report_definition_service.h"
#include "services/reports/report_execution_log_service.h"
#include "services/reports/report_folder_service.h"
#include "services/reports/report_schedule_service.h"
#include "services/reports/weekly_digest_service.h"
#include "services/sales/customer_service.h"
#include "services/sales/order_service.h"
#include "services/sales/sale_service.h"
#include "util/registry.h"
#include "util/scoped_state.h"

#include <concepts>

namespace {

// The one place here that names the registry, so the helpers and the rows that call put() or
// find() themselves all work on the same object. As a free function it can be called from the
// table's lambdas, which capture nothing and receive only the platform.
Registry& appRegistry() {
    return Registry::global();
}

// Each row says what its instance keeps in memory. A service keeps nothing of
// a user, corporation or business (its boxes and journals are scoped by their
// names); a controller's state belongs to the scope it names (ScopedState)
// and goes when that scope ends.
template <typename T>
void addService() {
    // Checked when the program is built, not when it runs. UserController, for example, is
    // accepted by addScoped() below, so addService<UserController>() would stop the build here.
    // The check needs the full definition of T, so the type's header must be included and a
    // forward declaration is not enough.
    static_assert(!std::derived_from<T, ScopedState>, "a scoped state is added with addScoped");
    // make_unique<T>() passes no arguments, so T must be constructible without them; a type that
    // needs some gets a row with its own put(), as ConnectivityService does. The temporary
    // unique_ptr hands ownership over, and nothing here keeps a pointer to the instance.
    appRegistry().put<T>(std::make_unique<T>());
}

// The counterpart of addService() with the opposite condition, so a type passes exactly one of the
// two helpers. The check covers only rows that use the helpers: rows that call put() directly, and
// those that call registerInsuranceControllers() or registerProjectControllers(), do not pass
// through it here.
template <typename T>
void addScoped() {
    // derived_from holds only for a public and unambiguous base, so a controller that inherits
    // ScopedState privately is refused as well.
    static_assert(std::derived_from<T, ScopedState>,
                  "a controller keeps what it loads for a scope: derive it from ScopedState");
    // Registered under the concrete type T and not under ScopedState, so a lookup has to name the
    // controller itself.
    appRegistry().put<T>(std::make_unique<T>());
}

}  // namespace

// Returns a reference to a table that is built at the first call and lives until the program ends,
// so callers may keep the reference. Building it creates no service: it stores only names and
// functions, and the instances appear when registerAll() calls those functions. The language makes
// the first initialisation of such a static local thread-safe.
const std::vector<ServiceRegistration::Row>& ServiceRegistration::rows() {
    // The name in a row is a label and does not select the type; the function beside it does, so
    // keep the two in step. Two labels stand for a function call instead of a type:
    // "InsuranceControllers" and "registerProjectControllers". Put a new row below everything its
    // constructor looks up. Where a service and a controller share a name, the service comes
    // first, though not always directly before: AssetController follows AssetService with several
    // other services between them.
    static const std::vector<Row> table{
        {"ThemeController",
         [](AppPlatform&) {
             // Registered with put() because the constructor is given an argument, which
             // addScoped() cannot pass. The address of the registry's SettingsBox is handed over
             // as a plain pointer, so ownership of the box does not move. This is the first row,
             // so no earlier row can provide the box.
             appRegistry().put<ThemeController>(
                 std::make_unique<ThemeController>(&appRegistry().find<SettingsBox>()));
         }},
        {"SoundService",
         [](AppPlatform&) {
             // Looks up the same SettingsBox type as the row above, so both depend on the box
             // being there before the table runs.
             appRegistry().put<SoundService>(
                 std::make_unique<SoundService>(&appRegistry().find<SettingsBox>()));
         }},
        {"ConnectivityService",
         [](AppPlatform& platform) {
             // The source comes from the platform given to registerAll(), so another AppPlatform
             // can supply another source without a change to this row. The service helpers do not
             // receive the platform, which is why this row calls put() itself.
             appRegistry().put<ConnectivityService>(
                 std::make_unique<ConnectivityService>(platform.makeConnectivitySource()));
         }},
        {"ServerConnectivityService", [](AppPlatform&) { addService<ServerConnectivityService>(); }},
        {"AuthService",
         [](AppPlatform& platform) {
             // Its stored-session check is posted to the event loop, so it
             // starts after the whole table is registered.
             AuthService::registerIn(appRegistry(),
                                     std::make_unique<AuthService>(platform.secureStore(),
                                                                   platform.preferences(),
                                                                   platform.authSettings()));
         }},
        {"GlobalSyncService",
         [](AppPlatform&) {
             // SessionContext has no row of its own, yet it must be in the registry by now. Keep
             // this row below the AuthService row, which passes the registry to registerIn(), and
             // do not move it up among the rows that need only the platform.
             appRegistry().put<GlobalSyncService>(
                 std::make_unique<GlobalSyncService>(appRegistry().find<SessionContext>()));
         }},
        {"WidgetConfigService",
         [](AppPlatform& platform) {
             // Uses the same platform accessor, preferences(), as the AuthService row above, so a
             // change to what it returns reaches both services.
             appRegistry().put<WidgetConfigService>(
                 std::make_unique<WidgetConfigService>(platform.preferences()));
         }},
        {"WidgetSyncService",
         [](AppPlatform&) {
             // The desktop has no home-screen widget: the bridge does nothing.
             appRegistry().put<HomeWidgetBridge, HomeWidgetInactiveBridge>(
                 std::make_unique<HomeWidgetInactiveBridge>());
             // Finds the bridge by its interface, the type it was put under just before, and not
             // by the inactive class. The two calls must stay in this order. Another bridge would
             // need a change only to the put() above, because this line names no implementation.
             appRegistry().put<WidgetSyncService>(
                 std::make_unique<WidgetSyncService>(appRegistry().find<HomeWidgetBridge>()));
         }},
        {"PushNotificationService", [](AppPlatform&) { addService<PushNotificationService>(); }},
        {"CorporationService", [](AppPlatform&) { addService<CorporationService>(); }},
        {"CorporationController", [](AppPlatform&) { addScoped<CorporationController>(); }},
        {"BusinessService", [](AppPlatform&) { addService<BusinessService>(); }},
        {"BusinessRevenueHourService",
         [](AppPlatform&) { addService<BusinessRevenueHourService>(); }},
        {"BusinessController", [](AppPlatform&) { addScoped<BusinessController>(); }},
        {"UserService", [](AppPlatform&) { addService<UserService>(); }},
        {"UserController", [](AppPlatform&) { addScoped<UserController>(); }},
        {"ExpenseCategoryService", [](AppPlatform&) { addService<ExpenseCategoryService>(); }},
        {"ExpenseCategoryController",
         [](AppPlatform&) { addScoped<ExpenseCategoryController>(); }},
        {"InvoiceContactService", [](AppPlatform&) { addService<InvoiceContactService>(); }},
        {"InvoiceContactController", [](AppPlatform&) { addScoped<InvoiceContactController>(); }},
        {"InvoiceService", [](AppPlatform&) { addService<InvoiceService>(); }},
        {"InvoiceController", [](AppPlatform&) { addScoped<InvoiceController>(); }},
        {"BusinessRevenueTrackingService",
         [](AppPlatform&) { addService<BusinessRevenueTrackingService>(); }},
        {"BusinessRevenueTrackingController",
         [](AppPlatform&) { addScoped<BusinessRevenueTrackingController>(); }},
        {"BusinessTargetService", [](AppPlatform&) { addService<BusinessTargetService>(); }},
        {"BusinessTargetController", [](AppPlatform&) { addScoped<BusinessTargetController>(); }},
        {"SiteConfigService", [](AppPlatform&) { addService<SiteConfigService>(); }},
        {"SiteConfigController", [](AppPlatform&) { addScoped<SiteConfigController>(); }},
        {"StaticSiteGeneratorService",
         [](AppPlatform&) { addService<StaticSiteGeneratorService>(); }},
        {"SiteCategoryService", [](AppPlatform&) { addService<SiteCategoryService>(); }},
        {"SiteCategoryController", [](AppPlatform&) { addScoped<SiteCategoryController>(); }},
        {"PostService", [](AppPlatform&) { addService<PostService>(); }},
        {"PostController", [](AppPlatform&) { addScoped<PostController>(); }},
        {"SiteParameterService", [](AppPlatform&) { addService<SiteParameterService>(); }},
        {"SiteParameterController", [](AppPlatform&) { addScoped<SiteParameterController>(); }},
        {"EmployeeService", [](AppPlatform&) { addService<EmployeeService>(); }},
        {"EmployeeController", [](AppPlatform&) { addScoped<EmployeeController>(); }},
        {"AttendanceLogService", [](AppPlatform&) { addService<AttendanceLogService>(); }},
        {"AttendanceLogController", [](AppPlatform&) { addScoped<AttendanceLogController>(); }},
        {"EmployeeReportService", [](AppPlatform&) { addService<EmployeeReportService>(); }},
        {"EmployeeReportController", [](AppPlatform&) { addScoped<EmployeeReportController>(); }},
        {"PdksSettingService", [](AppPlatform&) { addService<PdksSettingService>(); }},
        {"PdksSettingController", [](AppPlatform&) { addScoped<PdksSettingController>(); }},
        {"PdksDeviceService", [](AppPlatform&) { addService<PdksDeviceService>(); }},
        {"PdksDeviceController", [](AppPlatform&) { addScoped<PdksDeviceController>(); }},
        {"WorkScheduleService", [](AppPlatform&) { addService<WorkScheduleService>(); }},
        {"WorkScheduleController", [](AppPlatform&) { addScoped<WorkScheduleController>(); }},
        {"EmployeeDeviceRoleService", [](AppPlatform&) { addService<EmployeeDeviceRoleService>(); }},
        {"EmployeeDeviceRoleController",
         [](AppPlatform&) { addScoped<EmployeeDeviceRoleController>(); }},
        {"AssetService", [](AppPlatform&) { addService<AssetService>(); }},
        {"AssetFaultService", [](AppPlatform&) { addService<AssetFaultService>(); }},
        {"InventoryItemService", [](AppPlatform&) { addService<InventoryItemService>(); }},
        {"InventoryRequestService", [](AppPlatform&) { addService<InventoryRequestService>(); }},
        {"InventorySupplyRouteService",
         [](AppPlatform&) { addService<InventorySupplyRouteService>(); }},
        {"AssetController", [](AppPlatform&) { addScoped<AssetController>(); }},
        {"AssetFaultController", [](AppPlatform&) { addScoped<AssetFaultController>(); }},
        {"InventoryItemController", [](AppPlatform&) { addScoped<InventoryItemController>(); }},
        {"InventoryRequestController",
         [](AppPlatform&) { addScoped<InventoryRequestController>(); }},
        // Works on a route service of its own, not the registered one.
        {"InventorySupplyRouteController",
         [](AppPlatform&) { addScoped<InventorySupplyRouteController>(); }},
        {"CustomerService", [](AppPlatform&) { addService<CustomerService>(); }},
        {"OrderService", [](AppPlatform&) { addService<OrderService>(); }},
        {"SaleService", [](AppPlatform&) { addService<SaleService>(); }},
        {"CustomerController", [](AppPlatform&) { addScoped<CustomerController>(); }},
        {"OrderController", [](AppPlatform&) { addScoped<OrderController>(); }},
        {"SaleController", [](AppPlatform&) { addScoped<SaleController>(); }},
        {"InsuranceControllers", [](AppPlatform&) { registerInsuranceControllers(); }},
        {"registerProjectControllers", [](AppPlatform&) { registerProjectControllers(); }},
        {"ReportFolderService", [](AppPlatform&) { addService<ReportFolderService>(); }},
        {"ReportDefinitionService", [](AppPlatform&) { addService<ReportDefinitionService>(); }},
        {"ReportScheduleService", [](AppPlatform&) { addService<ReportScheduleService>(); }},
        {"ReportExecutionLogService",
         [](AppPlatform&) { addService<ReportExecutionLogService>(); }},
        {"ReportFolderController", [](AppPlatform&) { addScoped<ReportFolderController>(); }},
        {"ReportDefinitionController",
         [](AppPlatform&) { addScoped<ReportDefinitionController>(); }},
        {"ReportScheduleController", [](AppPlatform&) { addScoped<ReportScheduleController>(); }},
        {"ReportExecutionLogController",
         [](AppPlatform&) { addScoped<ReportExecutionLogController>(); }},
        {"DailyDigestService", [](AppPlatform&) { addService<DailyDigestService>(); }},
        {"DailyDigestController", [](AppPlatform&) { addScoped<DailyDigestController>(); }},
        {"WeeklyDigestService", [](AppPlatform&) { addService<WeeklyDigestService>(); }},
        {"WeeklyDigestController", [](AppPlatform&) { addScoped<WeeklyDigestController>(); }},
        {"InsightService", [](AppPlatform&) { addService<InsightService>(); }},
        {"InsightController", [](AppPlatform&) { addScoped<InsightController>(); }},
        {"FinanceReminderService", [](AppPlatform&) { addService<FinanceReminderService>(); }},
        {"FinanceReminderController",
         [](AppPlatform&) { addScoped<FinanceReminderController>(); }},
        {"ExchangeRateService", [](AppPlatform&) { addService<ExchangeRateService>(); }},
        {"ExchangeRateController", [](AppPlatform&) { addScoped<ExchangeRateController>(); }},
        {"MaintenanceTaskService", [](AppPlatform&) { addService<MaintenanceTaskService>(); }},
        {"MaintenanceTaskController", [](AppPlatform&) { addScoped<MaintenanceTaskController>(); }},
        {"MaintenanceLogService", [](AppPlatform&) { addService<MaintenanceLogService>(); }},
        {"MaintenanceLogController", [](AppPlatform&) { addScoped<MaintenanceLogController>(); }},
        {"KeycloakBackfillService", [](AppPlatform&) { addService<KeycloakBackfillService>(); }},
        {"KeycloakBackfillController",
         [](AppPlatform&) { addScoped<KeycloakBackfillController>(); }},
        {"AuditCategoryService", [](AppPlatform&) { addService<AuditCategoryService>(); }},
        {"AuditCheckItemService", [](AppPlatform&) { addService<AuditCheckItemService>(); }},
        {"AuditCheckEntryService", [](AppPlatform&) { addService<AuditCheckEntryService>(); }},
        {"AuditCategoryController", [](AppPlatform&) { addScoped<AuditCategoryController>(); }},
        {"AuditCheckItemController", [](AppPlatform&) { addScoped<AuditCheckItemController>(); }},
        {"AuditCheckEntryController",
         [](AppPlatform&) { addScoped<AuditCheckEntryController>(); }},
        // Every screen the menu opens, keyed by its screen key.
        {"ScreenFactories",
         [](AppPlatform&) {
             // Held in a local while it is filled, so the registry does not get a half-filled
             // object. If registerScreens() throws, the unique_ptr frees the object and nothing is
             // put in the registry.
             auto factories = std::make_unique<ScreenFactories>();
             // Has to run before the move below: after it the local pointer is null, and
             // *factories would be undefined behaviour.
             registerScreens(*factories);
             // A unique_ptr cannot be copied, so the move is what passes ownership to the
             // registry.
             appRegistry().put<ScreenFactories>(std::move(factories));
         }},
    };
    // The same table at every call, and const, so a caller can read the rows but not reorder or
    // replace them.
    return table;
}

// Nothing is caught here: if a row throws, the rows after it do not run, while those before it
// have already done their work. The table keeps no record of what has run, so a second call would
// run every row again. Let the call finish before the event loop starts, because the
// stored-session check that AuthService posts there counts on a complete registry.
void ServiceRegistration::registerAll(AppPlatform& platform) {
    // The vector keeps the order in which the table is written, so ThemeController comes first and
    // ScreenFactories last. Sorting the rows by name would break lookups: "GlobalSyncService"
    // comes after "AuthService" either way, but "ServerConnectivityService" and others would move
    // as well.
    for (const Row& row : rows()) {
        // Each row gets the platform, even those that leave the parameter unnamed and ignore it,
        // so that one function type fits the whole table.
        row.add(platform);
    }
}
