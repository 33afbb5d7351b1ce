#include "app/screen_registration.h"

#include "config/screen_keys.h"
#include "screens/admin/business_crud_page.h"
#include "screens/admin/corporation_crud_page.h"
#include "screens/admin/user_crud_page.h"
#include "screens/admin/maintenance_screen.h"
#include "screens/admin/microservice_status_screen.h"
#include "screens/admin/notification_admin_screen.h"
#include "screens/assets/asset_fault_page.h"
#include "screens/assets/asset_page.h"
#include "screens/audits/audit_screen.h"
#include "screens/cms/link_check_screen.h"
#include "screens/cms/post_crud_page.h"
#include "screens/cms/rss_reader_screen.h"
#include "screens/cms/site_category_crud_page.h"
#include "screens/cms/site_config_crud_page.h"
#include "screens/cms/site_parameter_crud_page.h"
#include "screens/cms/site_stats_screen.h"
#include "screens/cms/static_site_generator_screen.h"
#include "screens/core/pending_sync_screen.h"
#include "screens/finance/business_revenue_tracking_crud_page.h"
#include "screens/finance/business_target_crud_page.h"
#include "screens/finance/expense_category_crud_page.h"
#include "screens/finance/invoice_contacts_screen.h"
#include "screens/finance/invoice_screen.h"
#include "screens/finance/tax_portal_connection_screen.h"
#include "screens/inventory/inventory_item_page.h"
#include "screens/inventory/inventory_request_page.h"
#include "screens/insurance/insurance_calendar_page.h"
#include "screens/insurance/insurance_cashflow_page.h"
#include "screens/insurance/insurance_dashboard_page.h"
#include "screens/insurance/insurance_ledger_pages.h"
#include "screens/insurance/insurance_policy_page.h"
#include "screens/insurance/insurance_renewal_report_page.h"
#include "screens/insurance/insurance_report_page.h"
#include "screens/inventory/inventory_supply_route_screen.h"
#include "screens/media/media_library_screen.h"
#include "screens/personnel/attendance_log_screen.h"
#include "screens/personnel/attendance_qr_screen.h"
#include "screens/personnel/attendance_report_screen.h"
#include "screens/personnel/employee_crud_page.h"
#include "screens/personnel/holiday_screen.h"
#include "screens/personnel/pdks_device_screen.h"
#include "screens/personnel/pdks_setting_screen.h"
#include "screens/personnel/work_schedule_calendar_page.h"
#include "screens/projects/project_page.h"
#include "screens/reports/kpi_history_screen.h"
#include "screens/reports/pivot_tables_screen.h"
#include "screens/reports/report_screen.h"
#include "screens/sales/customer_page.h"
#include "screens/sales/order_page.h"
#include "screens/sales/sale_page.h"
#include "screens/screen_factories.h"
#include "widgets/audits/audit_mine_panel.h"
#include "widgets/finance/dashboard_finance_panels.h"
#include "widgets/reports/daily_digest_panel.h"
#include "widgets/reports/insights_panel.h"
#include "widgets/reports/weekly_digest_panel.h"

void registerScreens(ScreenFactories& factories) {
    factories.add(ScreenKeys::kPendingSyncScreen, [](QWidget* parent) { return new PendingSyncScreen(parent); });
    factories.add(ScreenKeys::kCorporationCrudPage, [](QWidget* parent) { return new CorporationCrudPage(parent); });
    factories.add(ScreenKeys::kBusinessCrudPage, [](QWidget* parent) { return new BusinessCrudPage(parent); });
    factories.add(ScreenKeys::kUserCrudPage, [](QWidget* parent) { return new UserCrudPage(parent); });
    factories.add(ScreenKeys::kEmployeeCrudPage, [](QWidget* parent) { return new EmployeeCrudPage(parent); });
    factories.add(ScreenKeys::kCustomerPage, [](QWidget* parent) { return new CustomerPage(parent); });
    factories.add(ScreenKeys::kOrderPage, [](QWidget* parent) { return new OrderPage(parent); });
    factories.add(ScreenKeys::kSalePage, [](QWidget* parent) { return new SalePage(parent); });
    factories.add(ScreenKeys::kAssetPage, [](QWidget* parent) { return new AssetPage(parent); });
    factories.add(ScreenKeys::kAssetFaultPage, [](QWidget* parent) { return new AssetFaultPage(parent); });
    factories.add(ScreenKeys::kAuditScreen, [](QWidget* parent) { return new AuditScreen(parent); });
    factories.add(ScreenKeys::kProjectPage, [](QWidget* parent) { return new ProjectPage(parent); });
    factories.add(ScreenKeys::kInsurancePolicyPage, [](QWidget* parent) { return new InsurancePolicyPage(parent); });
    factories.add(ScreenKeys::kInsuranceIncomePage, [](QWidget* parent) { return new InsuranceIncomePage(parent); });
    factories.add(ScreenKeys::kInsuranceExpensePage, [](QWidget* parent) { return new InsuranceExpensePage(parent); });
    factories.add(ScreenKeys::kInsuranceBankAccountPage,
                  [](QWidget* parent) { return new InsuranceBankAccountPage(parent); });
    factories.add(ScreenKeys::kInsuranceAccountPage, [](QWidget* parent) { return new InsuranceAccountPage(parent); });
    factories.add(ScreenKeys::kInsuranceDashboardPage, [](QWidget* parent) { return new InsuranceDashboardPage(parent); });
    factories.add(ScreenKeys::kInsuranceRenewalReportPage,
                  [](QWidget* parent) { return new InsuranceRenewalReportPage(parent); });
    factories.add(ScreenKeys::kInsuranceCalendarPage, [](QWidget* parent) { return new InsuranceCalendarPage(parent); });
    factories.add(ScreenKeys::kInsuranceCashflowPage, [](QWidget* parent) { return new InsuranceCashflowPage(parent); });
    factories.add(ScreenKeys::kInsuranceReportPage, [](QWidget* parent) { return new InsuranceReportPage(parent); });
    factories.add(ScreenKeys::kAttendanceLogScreen, [](QWidget* parent) { return new AttendanceLogScreen(parent); });
    factories.add(ScreenKeys::kAttendanceReportScreen, [](QWidget* parent) { return new AttendanceReportScreen(parent); });
    factories.add(ScreenKeys::kPdksSettingScreen, [](QWidget* parent) { return new PdksSettingScreen(parent); });
    factories.add(ScreenKeys::kPdksDeviceScreen, [](QWidget* parent) { return new PdksDeviceScreen(parent); });
    factories.add(ScreenKeys::kHolidayScreen, [](QWidget* parent) { return new HolidayScreen(parent); });
    factories.add(ScreenKeys::kWorkScheduleCalendarPage,
                  [](QWidget* parent) { return new WorkScheduleCalendarPage(parent); });
    factories.add(ScreenKeys::kMaintenanceScreen, [](QWidget* parent) { return new MaintenanceScreen(parent); });
    factories.add(ScreenKeys::kMicroserviceStatusScreen,
                  [](QWidget* parent) { return new MicroserviceStatusScreen(parent); });
    factories.add(ScreenKeys::kNotificationAdminScreen,
                  [](QWidget* parent) { return new NotificationAdminScreen(parent); });
    factories.add(ScreenKeys::kMediaLibraryScreen, [](QWidget* parent) { return new MediaLibraryScreen(parent); });
    factories.add(ScreenKeys::kAttendanceQrScreen, [](QWidget* parent) { return new AttendanceQrScreen(parent); });
    factories.add(ScreenKeys::kReportScreen, [](QWidget* parent) { return new ReportScreen(parent); });
    factories.add(ScreenKeys::kPivotTablesScreen, [](QWidget* parent) { return new PivotTablesScreen(parent); });
    factories.add(ScreenKeys::kKpiHistoryScreen, [](QWidget* parent) { return new KpiHistoryScreen(parent); });
    factories.add(ScreenKeys::kInventoryItemPage, [](QWidget* parent) { return new InventoryItemPage(parent); });
    factories.add(ScreenKeys::kInventoryRequestPage, [](QWidget* parent) { return new InventoryRequestPage(parent); });
    factories.add(ScreenKeys::kInventorySupplyRouteScreen,
                  [](QWidget* parent) { return new InventorySupplyRouteScreen(parent); });
    factories.add(ScreenKeys::kBusinessTargetCrudPage, [](QWidget* parent) { return new BusinessTargetCrudPage(parent); });
    factories.add(ScreenKeys::kBusinessRevenueTrackingCrudPage,
                  [](QWidget* parent) { return new BusinessRevenueTrackingCrudPage(parent); });
    factories.add(ScreenKeys::kExpenseCategoryCrudPage, [](QWidget* parent) { return new ExpenseCategoryCrudPage(parent); });
    factories.add(ScreenKeys::kInvoiceScreen, [](QWidget* parent) { return new InvoiceScreen(parent); });
    factories.add(ScreenKeys::kInvoiceContactsScreen, [](QWidget* parent) { return new InvoiceContactsScreen(parent); });
    factories.add(ScreenKeys::kTaxPortalConnectionScreen,
                  [](QWidget* parent) { return new TaxPortalConnectionScreen(parent); });
    factories.add(ScreenKeys::kLinkCheckScreen, [](QWidget* parent) { return new LinkCheckScreen(parent); });
    factories.add(ScreenKeys::kSiteStatsScreen, [](QWidget* parent) { return new SiteStatsScreen(parent); });
    factories.add(ScreenKeys::kRssReaderScreen, [](QWidget* parent) { return new RssReaderScreen(parent); });
    factories.add(ScreenKeys::kSiteConfigCrudPage, [](QWidget* parent) { return new SiteConfigCrudPage(parent); });
    factories.add(ScreenKeys::kSiteCategoryCrudPage, [](QWidget* parent) { return new SiteCategoryCrudPage(parent); });
    factories.add(ScreenKeys::kPostCrudPage, [](QWidget* parent) { return new PostCrudPage(parent); });
    factories.add(ScreenKeys::kSiteParameterCrudPage, [](QWidget* parent) { return new SiteParameterCrudPage(parent); });
    factories.add(ScreenKeys::kStaticSiteGeneratorScreen,
                  [](QWidget* parent) { return new StaticSiteGeneratorScreen(parent); });
    factories.add(PanelKeys::kExchangeRatesPanel, [](QWidget* parent) { return new ExchangeRatesPanel(parent); });
    factories.add(PanelKeys::kDailyDigestPanel, [](QWidget* parent) { return new DailyDigestPanel(parent); });
    factories.add(PanelKeys::kWeeklyDigestPanel, [](QWidget* parent) { return new WeeklyDigestPanel(parent); });
    factories.add(PanelKeys::kFinanceRemindersPanel, [](QWidget* parent) { return new FinanceRemindersPanel(parent); });
    factories.add(PanelKeys::kInsightsPanel, [](QWidget* parent) { return new InsightsPanel(parent); });
    factories.add(PanelKeys::kAuditMinePanel, [](QWidget* parent) { return new AuditMinePanel(parent); });
}
