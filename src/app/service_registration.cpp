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

namespace {

Registry& appRegistry() {
    return Registry::global();
}

template <typename T>
void addPlain() {
    appRegistry().put<T>(std::make_unique<T>());
}

}  // namespace

const std::vector<ServiceRegistration::Row>& ServiceRegistration::rows() {
    static const std::vector<Row> table{
        {"ThemeController",
         [](AppPlatform&) {
             appRegistry().put<ThemeController>(
                 std::make_unique<ThemeController>(&appRegistry().find<SettingsBox>()));
         }},
        {"SoundService",
         [](AppPlatform&) {
             appRegistry().put<SoundService>(
                 std::make_unique<SoundService>(&appRegistry().find<SettingsBox>()));
         }},
        {"ConnectivityService",
         [](AppPlatform& platform) {
             appRegistry().put<ConnectivityService>(
                 std::make_unique<ConnectivityService>(platform.makeConnectivitySource()));
         }},
        {"ServerConnectivityService", [](AppPlatform&) { addPlain<ServerConnectivityService>(); }},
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
             appRegistry().put<GlobalSyncService>(
                 std::make_unique<GlobalSyncService>(appRegistry().find<SessionContext>()));
         }},
        {"WidgetConfigService",
         [](AppPlatform& platform) {
             appRegistry().put<WidgetConfigService>(
                 std::make_unique<WidgetConfigService>(platform.preferences()));
         }},
        {"WidgetSyncService",
         [](AppPlatform&) {
             // The desktop has no home-screen widget: the bridge does nothing.
             appRegistry().put<HomeWidgetBridge, HomeWidgetInactiveBridge>(
                 std::make_unique<HomeWidgetInactiveBridge>());
             appRegistry().put<WidgetSyncService>(
                 std::make_unique<WidgetSyncService>(appRegistry().find<HomeWidgetBridge>()));
         }},
        {"PushNotificationService", [](AppPlatform&) { addPlain<PushNotificationService>(); }},
        {"CorporationService", [](AppPlatform&) { addPlain<CorporationService>(); }},
        {"CorporationController", [](AppPlatform&) { addPlain<CorporationController>(); }},
        {"BusinessService", [](AppPlatform&) { addPlain<BusinessService>(); }},
        {"BusinessRevenueHourService",
         [](AppPlatform&) { addPlain<BusinessRevenueHourService>(); }},
        {"BusinessController", [](AppPlatform&) { addPlain<BusinessController>(); }},
        {"UserService", [](AppPlatform&) { addPlain<UserService>(); }},
        {"UserController", [](AppPlatform&) { addPlain<UserController>(); }},
        {"ExpenseCategoryService", [](AppPlatform&) { addPlain<ExpenseCategoryService>(); }},
        {"ExpenseCategoryController",
         [](AppPlatform&) { addPlain<ExpenseCategoryController>(); }},
        {"InvoiceContactService", [](AppPlatform&) { addPlain<InvoiceContactService>(); }},
        {"InvoiceContactController", [](AppPlatform&) { addPlain<InvoiceContactController>(); }},
        {"InvoiceService", [](AppPlatform&) { addPlain<InvoiceService>(); }},
        {"InvoiceController", [](AppPlatform&) { addPlain<InvoiceController>(); }},
        {"BusinessRevenueTrackingService",
         [](AppPlatform&) { addPlain<BusinessRevenueTrackingService>(); }},
        {"BusinessRevenueTrackingController",
         [](AppPlatform&) { addPlain<BusinessRevenueTrackingController>(); }},
        {"BusinessTargetService", [](AppPlatform&) { addPlain<BusinessTargetService>(); }},
        {"BusinessTargetController", [](AppPlatform&) { addPlain<BusinessTargetController>(); }},
        {"SiteConfigService", [](AppPlatform&) { addPlain<SiteConfigService>(); }},
        {"SiteConfigController", [](AppPlatform&) { addPlain<SiteConfigController>(); }},
        {"StaticSiteGeneratorService",
         [](AppPlatform&) { addPlain<StaticSiteGeneratorService>(); }},
        {"SiteCategoryService", [](AppPlatform&) { addPlain<SiteCategoryService>(); }},
        {"SiteCategoryController", [](AppPlatform&) { addPlain<SiteCategoryController>(); }},
        {"PostService", [](AppPlatform&) { addPlain<PostService>(); }},
        {"PostController", [](AppPlatform&) { addPlain<PostController>(); }},
        {"SiteParameterService", [](AppPlatform&) { addPlain<SiteParameterService>(); }},
        {"SiteParameterController", [](AppPlatform&) { addPlain<SiteParameterController>(); }},
        {"EmployeeService", [](AppPlatform&) { addPlain<EmployeeService>(); }},
        {"EmployeeController", [](AppPlatform&) { addPlain<EmployeeController>(); }},
        {"AttendanceLogService", [](AppPlatform&) { addPlain<AttendanceLogService>(); }},
        {"AttendanceLogController", [](AppPlatform&) { addPlain<AttendanceLogController>(); }},
        {"EmployeeReportService", [](AppPlatform&) { addPlain<EmployeeReportService>(); }},
        {"EmployeeReportController", [](AppPlatform&) { addPlain<EmployeeReportController>(); }},
        {"PdksSettingService", [](AppPlatform&) { addPlain<PdksSettingService>(); }},
        {"PdksSettingController", [](AppPlatform&) { addPlain<PdksSettingController>(); }},
        {"PdksDeviceService", [](AppPlatform&) { addPlain<PdksDeviceService>(); }},
        {"PdksDeviceController", [](AppPlatform&) { addPlain<PdksDeviceController>(); }},
        {"WorkScheduleService", [](AppPlatform&) { addPlain<WorkScheduleService>(); }},
        {"WorkScheduleController", [](AppPlatform&) { addPlain<WorkScheduleController>(); }},
        {"EmployeeDeviceRoleService", [](AppPlatform&) { addPlain<EmployeeDeviceRoleService>(); }},
        {"EmployeeDeviceRoleController",
         [](AppPlatform&) { addPlain<EmployeeDeviceRoleController>(); }},
        {"AssetService", [](AppPlatform&) { addPlain<AssetService>(); }},
        {"AssetFaultService", [](AppPlatform&) { addPlain<AssetFaultService>(); }},
        {"InventoryItemService", [](AppPlatform&) { addPlain<InventoryItemService>(); }},
        {"InventoryRequestService", [](AppPlatform&) { addPlain<InventoryRequestService>(); }},
        {"InventorySupplyRouteService",
         [](AppPlatform&) { addPlain<InventorySupplyRouteService>(); }},
        {"AssetController", [](AppPlatform&) { addPlain<AssetController>(); }},
        {"AssetFaultController", [](AppPlatform&) { addPlain<AssetFaultController>(); }},
        {"InventoryItemController", [](AppPlatform&) { addPlain<InventoryItemController>(); }},
        {"InventoryRequestController",
         [](AppPlatform&) { addPlain<InventoryRequestController>(); }},
        // Works on a route service of its own, not the registered one.
        {"InventorySupplyRouteController",
         [](AppPlatform&) { addPlain<InventorySupplyRouteController>(); }},
        {"CustomerService", [](AppPlatform&) { addPlain<CustomerService>(); }},
        {"OrderService", [](AppPlatform&) { addPlain<OrderService>(); }},
        {"SaleService", [](AppPlatform&) { addPlain<SaleService>(); }},
        {"CustomerController", [](AppPlatform&) { addPlain<CustomerController>(); }},
        {"OrderController", [](AppPlatform&) { addPlain<OrderController>(); }},
        {"SaleController", [](AppPlatform&) { addPlain<SaleController>(); }},
        {"InsuranceControllers", [](AppPlatform&) { registerInsuranceControllers(); }},
        {"registerProjectControllers", [](AppPlatform&) { registerProjectControllers(); }},
        {"ReportFolderService", [](AppPlatform&) { addPlain<ReportFolderService>(); }},
        {"ReportDefinitionService", [](AppPlatform&) { addPlain<ReportDefinitionService>(); }},
        {"ReportScheduleService", [](AppPlatform&) { addPlain<ReportScheduleService>(); }},
        {"ReportExecutionLogService",
         [](AppPlatform&) { addPlain<ReportExecutionLogService>(); }},
        {"ReportFolderController", [](AppPlatform&) { addPlain<ReportFolderController>(); }},
        {"ReportDefinitionController",
         [](AppPlatform&) { addPlain<ReportDefinitionController>(); }},
        {"ReportScheduleController", [](AppPlatform&) { addPlain<ReportScheduleController>(); }},
        {"ReportExecutionLogController",
         [](AppPlatform&) { addPlain<ReportExecutionLogController>(); }},
        {"DailyDigestService", [](AppPlatform&) { addPlain<DailyDigestService>(); }},
        {"DailyDigestController", [](AppPlatform&) { addPlain<DailyDigestController>(); }},
        {"WeeklyDigestService", [](AppPlatform&) { addPlain<WeeklyDigestService>(); }},
        {"WeeklyDigestController", [](AppPlatform&) { addPlain<WeeklyDigestController>(); }},
        {"InsightService", [](AppPlatform&) { addPlain<InsightService>(); }},
        {"InsightController", [](AppPlatform&) { addPlain<InsightController>(); }},
        {"FinanceReminderService", [](AppPlatform&) { addPlain<FinanceReminderService>(); }},
        {"FinanceReminderController",
         [](AppPlatform&) { addPlain<FinanceReminderController>(); }},
        {"ExchangeRateService", [](AppPlatform&) { addPlain<ExchangeRateService>(); }},
        {"ExchangeRateController", [](AppPlatform&) { addPlain<ExchangeRateController>(); }},
        {"MaintenanceTaskService", [](AppPlatform&) { addPlain<MaintenanceTaskService>(); }},
        {"MaintenanceTaskController", [](AppPlatform&) { addPlain<MaintenanceTaskController>(); }},
        {"MaintenanceLogService", [](AppPlatform&) { addPlain<MaintenanceLogService>(); }},
        {"MaintenanceLogController", [](AppPlatform&) { addPlain<MaintenanceLogController>(); }},
        {"KeycloakBackfillService", [](AppPlatform&) { addPlain<KeycloakBackfillService>(); }},
        {"KeycloakBackfillController",
         [](AppPlatform&) { addPlain<KeycloakBackfillController>(); }},
        {"AuditCategoryService", [](AppPlatform&) { addPlain<AuditCategoryService>(); }},
        {"AuditCheckItemService", [](AppPlatform&) { addPlain<AuditCheckItemService>(); }},
        {"AuditCheckEntryService", [](AppPlatform&) { addPlain<AuditCheckEntryService>(); }},
        {"AuditCategoryController", [](AppPlatform&) { addPlain<AuditCategoryController>(); }},
        {"AuditCheckItemController", [](AppPlatform&) { addPlain<AuditCheckItemController>(); }},
        {"AuditCheckEntryController",
         [](AppPlatform&) { addPlain<AuditCheckEntryController>(); }},
        // Every screen the menu opens, keyed by its screen key.
        {"ScreenFactories",
         [](AppPlatform&) {
             auto factories = std::make_unique<ScreenFactories>();
             registerScreens(*factories);
             appRegistry().put<ScreenFactories>(std::move(factories));
         }},
    };
    return table;
}

void ServiceRegistration::registerAll(AppPlatform& platform) {
    for (const Row& row : rows()) {
        row.add(platform);
    }
}
