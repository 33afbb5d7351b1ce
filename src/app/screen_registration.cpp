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
    factories.add(ScreenKeys::kPendingSyncScreen, [] { return new PendingSyncScreen; });
    factories.add(ScreenKeys::kCorporationCrudPage, [] { return new CorporationCrudPage; });
    factories.add(ScreenKeys::kBusinessCrudPage, [] { return new BusinessCrudPage; });
    factories.add(ScreenKeys::kUserCrudPage, [] { return new UserCrudPage; });
    factories.add(ScreenKeys::kEmployeeCrudPage, [] { return new EmployeeCrudPage; });
    factories.add(ScreenKeys::kCustomerPage, [] { return new CustomerPage; });
    factories.add(ScreenKeys::kOrderPage, [] { return new OrderPage; });
    factories.add(ScreenKeys::kSalePage, [] { return new SalePage; });
    factories.add(ScreenKeys::kAssetPage, [] { return new AssetPage; });
    factories.add(ScreenKeys::kAssetFaultPage, [] { return new AssetFaultPage; });
    factories.add(ScreenKeys::kAuditScreen, [] { return new AuditScreen; });
    factories.add(ScreenKeys::kProjectPage, [] { return new ProjectPage; });
    factories.add(ScreenKeys::kInsurancePolicyPage, [] { return new InsurancePolicyPage; });
    factories.add(ScreenKeys::kInsuranceIncomePage, [] { return new InsuranceIncomePage; });
    factories.add(ScreenKeys::kInsuranceExpensePage, [] { return new InsuranceExpensePage; });
    factories.add(ScreenKeys::kInsuranceBankAccountPage,
                  [] { return new InsuranceBankAccountPage; });
    factories.add(ScreenKeys::kInsuranceAccountPage, [] { return new InsuranceAccountPage; });
    factories.add(ScreenKeys::kInsuranceDashboardPage, [] { return new InsuranceDashboardPage; });
    factories.add(ScreenKeys::kInsuranceRenewalReportPage,
                  [] { return new InsuranceRenewalReportPage; });
    factories.add(ScreenKeys::kInsuranceCalendarPage, [] { return new InsuranceCalendarPage; });
    factories.add(ScreenKeys::kInsuranceCashflowPage, [] { return new InsuranceCashflowPage; });
    factories.add(ScreenKeys::kInsuranceReportPage, [] { return new InsuranceReportPage; });
    factories.add(ScreenKeys::kAttendanceLogScreen, [] { return new AttendanceLogScreen; });
    factories.add(ScreenKeys::kAttendanceReportScreen, [] { return new AttendanceReportScreen; });
    factories.add(ScreenKeys::kPdksSettingScreen, [] { return new PdksSettingScreen; });
    factories.add(ScreenKeys::kPdksDeviceScreen, [] { return new PdksDeviceScreen; });
    factories.add(ScreenKeys::kHolidayScreen, [] { return new HolidayScreen; });
    factories.add(ScreenKeys::kWorkScheduleCalendarPage,
                  [] { return new WorkScheduleCalendarPage; });
    factories.add(ScreenKeys::kMaintenanceScreen, [] { return new MaintenanceScreen; });
    factories.add(ScreenKeys::kMicroserviceStatusScreen,
                  [] { return new MicroserviceStatusScreen; });
    factories.add(ScreenKeys::kNotificationAdminScreen,
                  [] { return new NotificationAdminScreen; });
    factories.add(ScreenKeys::kMediaLibraryScreen, [] { return new MediaLibraryScreen; });
    factories.add(ScreenKeys::kAttendanceQrScreen, [] { return new AttendanceQrScreen; });
    factories.add(ScreenKeys::kReportScreen, [] { return new ReportScreen; });
    factories.add(ScreenKeys::kPivotTablesScreen, [] { return new PivotTablesScreen; });
    factories.add(ScreenKeys::kKpiHistoryScreen, [] { return new KpiHistoryScreen; });
    factories.add(ScreenKeys::kInventoryItemPage, [] { return new InventoryItemPage; });
    factories.add(ScreenKeys::kInventoryRequestPage, [] { return new InventoryRequestPage; });
    factories.add(ScreenKeys::kInventorySupplyRouteScreen,
                  [] { return new InventorySupplyRouteScreen; });
    factories.add(ScreenKeys::kBusinessTargetCrudPage, [] { return new BusinessTargetCrudPage; });
    factories.add(ScreenKeys::kBusinessRevenueTrackingCrudPage,
                  [] { return new BusinessRevenueTrackingCrudPage; });
    factories.add(ScreenKeys::kExpenseCategoryCrudPage, [] { return new ExpenseCategoryCrudPage; });
    factories.add(ScreenKeys::kInvoiceScreen, [] { return new InvoiceScreen; });
    factories.add(ScreenKeys::kInvoiceContactsScreen, [] { return new InvoiceContactsScreen; });
    factories.add(ScreenKeys::kTaxPortalConnectionScreen,
                  [] { return new TaxPortalConnectionScreen; });
    factories.add(ScreenKeys::kLinkCheckScreen, [] { return new LinkCheckScreen; });
    factories.add(ScreenKeys::kSiteStatsScreen, [] { return new SiteStatsScreen; });
    factories.add(ScreenKeys::kRssReaderScreen, [] { return new RssReaderScreen; });
    factories.add(ScreenKeys::kSiteConfigCrudPage, [] { return new SiteConfigCrudPage; });
    factories.add(ScreenKeys::kSiteCategoryCrudPage, [] { return new SiteCategoryCrudPage; });
    factories.add(ScreenKeys::kPostCrudPage, [] { return new PostCrudPage; });
    factories.add(ScreenKeys::kSiteParameterCrudPage, [] { return new SiteParameterCrudPage; });
    factories.add(ScreenKeys::kStaticSiteGeneratorScreen,
                  [] { return new StaticSiteGeneratorScreen; });
    factories.add(PanelKeys::kExchangeRatesPanel, [] { return new ExchangeRatesPanel; });
    factories.add(PanelKeys::kDailyDigestPanel, [] { return new DailyDigestPanel; });
    factories.add(PanelKeys::kWeeklyDigestPanel, [] { return new WeeklyDigestPanel; });
    factories.add(PanelKeys::kFinanceRemindersPanel, [] { return new FinanceRemindersPanel; });
    factories.add(PanelKeys::kInsightsPanel, [] { return new InsightsPanel; });
    factories.add(PanelKeys::kAuditMinePanel, [] { return new AuditMinePanel; });
}
