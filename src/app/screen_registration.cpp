/*
 * Binds page and panel types to the keys they are opened by, in one flat list of add() calls on
 * the ScreenFactories it is given. The service table calls it once per run of its last row, with a
 * newly made object, and puts that object in the registry only afterwards. Nothing is looked up or
 * decided here, so a change to the list is a change to what can be opened. A new row needs the
 * type's header among the includes and a key constant that already exists.
 */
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

// The caller keeps ownership of factories; this function only fills it. Each row gives the type as
// the template argument and the key as the value, and nothing in the row itself ties the two
// together. The rule that keeps them right is the naming: the constant is the type's name with a
// "k" in front, as AuditScreen goes with kAuditScreen. When copying a row, change both halves.
void registerScreens(ScreenFactories& factories) {
    factories.add<PendingSyncScreen>(ScreenKeys::kPendingSyncScreen);
    factories.add<CorporationCrudPage>(ScreenKeys::kCorporationCrudPage);
    factories.add<BusinessCrudPage>(ScreenKeys::kBusinessCrudPage);
    // The suffix is part of the name and differs between rows: UserCrudPage here, but CustomerPage
    // and AuditScreen below. Copy it exactly from the type.
    factories.add<UserCrudPage>(ScreenKeys::kUserCrudPage);
    factories.add<EmployeeCrudPage>(ScreenKeys::kEmployeeCrudPage);
    factories.add<CustomerPage>(ScreenKeys::kCustomerPage);
    factories.add<OrderPage>(ScreenKeys::kOrderPage);
    factories.add<SalePage>(ScreenKeys::kSalePage);
    factories.add<AssetPage>(ScreenKeys::kAssetPage);
    factories.add<AssetFaultPage>(ScreenKeys::kAssetFaultPage);
    factories.add<AuditScreen>(ScreenKeys::kAuditScreen);
    factories.add<ProjectPage>(ScreenKeys::kProjectPage);
    factories.add<InsurancePolicyPage>(ScreenKeys::kInsurancePolicyPage);
    // This type and the next three have no header named after them in the include list, unlike the
    // policy page above, so search for the class name and not for a file name.
    factories.add<InsuranceIncomePage>(ScreenKeys::kInsuranceIncomePage);
    factories.add<InsuranceExpensePage>(ScreenKeys::kInsuranceExpensePage);
    factories.add<InsuranceBankAccountPage>(ScreenKeys::kInsuranceBankAccountPage);
    // Easily confused with the bank account row above: InsuranceAccountPage and
    // InsuranceBankAccountPage are separate types under separate keys.
    factories.add<InsuranceAccountPage>(ScreenKeys::kInsuranceAccountPage);
    factories.add<InsuranceDashboardPage>(ScreenKeys::kInsuranceDashboardPage);
    factories.add<InsuranceRenewalReportPage>(ScreenKeys::kInsuranceRenewalReportPage);
    factories.add<InsuranceCalendarPage>(ScreenKeys::kInsuranceCalendarPage);
    factories.add<InsuranceCashflowPage>(ScreenKeys::kInsuranceCashflowPage);
    // One of three rows with similar names; AttendanceReportScreen and ReportScreen below are
    // other destinations with keys of their own.
    factories.add<InsuranceReportPage>(ScreenKeys::kInsuranceReportPage);
    factories.add<AttendanceLogScreen>(ScreenKeys::kAttendanceLogScreen);
    factories.add<AttendanceReportScreen>(ScreenKeys::kAttendanceReportScreen);
    factories.add<PdksSettingScreen>(ScreenKeys::kPdksSettingScreen);
    factories.add<PdksDeviceScreen>(ScreenKeys::kPdksDeviceScreen);
    factories.add<HolidayScreen>(ScreenKeys::kHolidayScreen);
    factories.add<WorkScheduleCalendarPage>(ScreenKeys::kWorkScheduleCalendarPage);
    factories.add<MaintenanceScreen>(ScreenKeys::kMaintenanceScreen);
    factories.add<MicroserviceStatusScreen>(ScreenKeys::kMicroserviceStatusScreen);
    factories.add<NotificationAdminScreen>(ScreenKeys::kNotificationAdminScreen);
    factories.add<MediaLibraryScreen>(ScreenKeys::kMediaLibraryScreen);
    // Stands apart from the other attendance rows above, so look for a row by its key and not by
    // its neighbours.
    factories.add<AttendanceQrScreen>(ScreenKeys::kAttendanceQrScreen);
    factories.add<ReportScreen>(ScreenKeys::kReportScreen);
    // If this row were removed, the program would still build, and opening the pivot tables would
    // show the placeholder page instead.
    factories.add<PivotTablesScreen>(ScreenKeys::kPivotTablesScreen);
    factories.add<KpiHistoryScreen>(ScreenKeys::kKpiHistoryScreen);
    factories.add<InventoryItemPage>(ScreenKeys::kInventoryItemPage);
    factories.add<InventoryRequestPage>(ScreenKeys::kInventoryRequestPage);
    factories.add<InventorySupplyRouteScreen>(ScreenKeys::kInventorySupplyRouteScreen);
    factories.add<BusinessTargetCrudPage>(ScreenKeys::kBusinessTargetCrudPage);
    factories.add<BusinessRevenueTrackingCrudPage>(ScreenKeys::kBusinessRevenueTrackingCrudPage);
    factories.add<ExpenseCategoryCrudPage>(ScreenKeys::kExpenseCategoryCrudPage);
    factories.add<InvoiceScreen>(ScreenKeys::kInvoiceScreen);
    factories.add<InvoiceContactsScreen>(ScreenKeys::kInvoiceContactsScreen);
    factories.add<TaxPortalConnectionScreen>(ScreenKeys::kTaxPortalConnectionScreen);
    factories.add<LinkCheckScreen>(ScreenKeys::kLinkCheckScreen);
    factories.add<SiteStatsScreen>(ScreenKeys::kSiteStatsScreen);
    factories.add<RssReaderScreen>(ScreenKeys::kRssReaderScreen);
    factories.add<SiteConfigCrudPage>(ScreenKeys::kSiteConfigCrudPage);
    factories.add<SiteCategoryCrudPage>(ScreenKeys::kSiteCategoryCrudPage);
    factories.add<PostCrudPage>(ScreenKeys::kPostCrudPage);
    factories.add<SiteParameterCrudPage>(ScreenKeys::kSiteParameterCrudPage);
    factories.add<StaticSiteGeneratorScreen>(ScreenKeys::kStaticSiteGeneratorScreen);
    // From here on the keys come from PanelKeys and the types are panels, not whole screens. They
    // go into the same ScreenFactories object as the screens, so a panel key needs a value that no
    // screen key has.
    factories.add<ExchangeRatesPanel>(PanelKeys::kExchangeRatesPanel);
    factories.add<DailyDigestPanel>(PanelKeys::kDailyDigestPanel);
    factories.add<WeeklyDigestPanel>(PanelKeys::kWeeklyDigestPanel);
    factories.add<FinanceRemindersPanel>(PanelKeys::kFinanceRemindersPanel);
    factories.add<InsightsPanel>(PanelKeys::kInsightsPanel);
    // Not the same as AuditScreen, which has its own row under ScreenKeys; dropping one leaves the
    // other in place.
    factories.add<AuditMinePanel>(PanelKeys::kAuditMinePanel);
}
