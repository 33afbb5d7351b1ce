// The keys of the screens the main menu opens: each is the name of the
// screen's class. A screen plugs in by registering a factory under its key
// (ScreenFactories); the menu and the layout know screens only by key.
#pragma once

#include <QString>

namespace ScreenKeys {

// The text of each key equals its constant's name without the leading k. Whoever renames a
// screen's class has to change the text here too, as nothing in the compiler ties the two
// together. `inline` makes each key a single object for the whole program, however many sources
// include this header.
inline const QString kMainPanel = QStringLiteral("MainPanel");
// The keys are objects built at program start. A static object defined in a source below the
// include of this header is initialized after them, so a static registration placed there can use
// a key. Code that merely declares a key with extern has no such order.
inline const QString kAttendanceQrScreen = QStringLiteral("AttendanceQrScreen");
inline const QString kPivotTablesScreen = QStringLiteral("PivotTablesScreen");
inline const QString kNotificationAdminScreen = QStringLiteral("NotificationAdminScreen");
// The ending belongs to the key: "CrudPage", "Page", "Screen" and "Panel" all occur, and the
// ending cannot be worked out from the rest of the name.
inline const QString kUserCrudPage = QStringLiteral("UserCrudPage");
inline const QString kMaintenanceScreen = QStringLiteral("MaintenanceScreen");
inline const QString kMicroserviceStatusScreen = QStringLiteral("MicroserviceStatusScreen");
inline const QString kCorporationCrudPage = QStringLiteral("CorporationCrudPage");
inline const QString kBusinessCrudPage = QStringLiteral("BusinessCrudPage");
// Begins like kBusinessCrudPage but is a key of its own. QString compares the whole text and minds
// upper and lower case, so a shared beginning does not make two keys match.
inline const QString kBusinessRevenueTrackingCrudPage =
    QStringLiteral("BusinessRevenueTrackingCrudPage");
inline const QString kInvoiceScreen = QStringLiteral("InvoiceScreen");
inline const QString kBusinessTargetCrudPage = QStringLiteral("BusinessTargetCrudPage");
inline const QString kExpenseCategoryCrudPage = QStringLiteral("ExpenseCategoryCrudPage");
inline const QString kInvoiceContactsScreen = QStringLiteral("InvoiceContactsScreen");
inline const QString kKpiHistoryScreen = QStringLiteral("KpiHistoryScreen");
inline const QString kTaxPortalConnectionScreen = QStringLiteral("TaxPortalConnectionScreen");
inline const QString kAttendanceLogScreen = QStringLiteral("AttendanceLogScreen");
// Three keys end in a similar way: this one, kInsuranceReportPage and kReportScreen. Mixing them
// up still compiles, as all have the same type.
inline const QString kAttendanceReportScreen = QStringLiteral("AttendanceReportScreen");
inline const QString kEmployeeCrudPage = QStringLiteral("EmployeeCrudPage");
inline const QString kWorkScheduleCalendarPage = QStringLiteral("WorkScheduleCalendarPage");
inline const QString kHolidayScreen = QStringLiteral("HolidayScreen");
inline const QString kPdksDeviceScreen = QStringLiteral("PdksDeviceScreen");
inline const QString kPdksSettingScreen = QStringLiteral("PdksSettingScreen");
inline const QString kAssetFaultPage = QStringLiteral("AssetFaultPage");
inline const QString kInventoryRequestPage = QStringLiteral("InventoryRequestPage");
// Not to be confused with kAssetFaultPage, just as kInventoryItemPage differs from
// kInventoryRequestPage.
inline const QString kAssetPage = QStringLiteral("AssetPage");
inline const QString kInventoryItemPage = QStringLiteral("InventoryItemPage");
inline const QString kInventorySupplyRouteScreen = QStringLiteral("InventorySupplyRouteScreen");
inline const QString kSalePage = QStringLiteral("SalePage");
inline const QString kOrderPage = QStringLiteral("OrderPage");
inline const QString kCustomerPage = QStringLiteral("CustomerPage");
inline const QString kInsuranceDashboardPage = QStringLiteral("InsuranceDashboardPage");
inline const QString kInsurancePolicyPage = QStringLiteral("InsurancePolicyPage");
inline const QString kInsuranceRenewalReportPage = QStringLiteral("InsuranceRenewalReportPage");
inline const QString kInsuranceCalendarPage = QStringLiteral("InsuranceCalendarPage");
inline const QString kInsuranceIncomePage = QStringLiteral("InsuranceIncomePage");
inline const QString kInsuranceExpensePage = QStringLiteral("InsuranceExpensePage");
inline const QString kInsuranceBankAccountPage = QStringLiteral("InsuranceBankAccountPage");
inline const QString kInsuranceCashflowPage = QStringLiteral("InsuranceCashflowPage");
// Differs from kInsuranceBankAccountPage by one word in the middle; both are separate keys.
inline const QString kInsuranceAccountPage = QStringLiteral("InsuranceAccountPage");
inline const QString kInsuranceReportPage = QStringLiteral("InsuranceReportPage");
inline const QString kProjectPage = QStringLiteral("ProjectPage");
inline const QString kPostCrudPage = QStringLiteral("PostCrudPage");
inline const QString kStaticSiteGeneratorScreen = QStringLiteral("StaticSiteGeneratorScreen");
inline const QString kSiteStatsScreen = QStringLiteral("SiteStatsScreen");
inline const QString kRssReaderScreen = QStringLiteral("RssReaderScreen");
inline const QString kLinkCheckScreen = QStringLiteral("LinkCheckScreen");
inline const QString kSiteCategoryCrudPage = QStringLiteral("SiteCategoryCrudPage");
inline const QString kSiteConfigCrudPage = QStringLiteral("SiteConfigCrudPage");
inline const QString kSiteParameterCrudPage = QStringLiteral("SiteParameterCrudPage");
// The dashboard's kAuditMinePanel is a different key, in PanelKeys.
inline const QString kAuditScreen = QStringLiteral("AuditScreen");
inline const QString kReportScreen = QStringLiteral("ReportScreen");
inline const QString kMediaLibraryScreen = QStringLiteral("MediaLibraryScreen");
inline const QString kPendingSyncScreen = QStringLiteral("PendingSyncScreen");

}  // namespace ScreenKeys

// The dashboard's panels, in the order it stacks them; a panel without a
// registered factory takes no space.
namespace PanelKeys {

// These are single constants, not a list that code could walk through. Declaring one neither
// registers a factory nor places a panel on the dashboard; both need code elsewhere.
inline const QString kExchangeRatesPanel = QStringLiteral("ExchangeRatesPanel");
inline const QString kDailyDigestPanel = QStringLiteral("DailyDigestPanel");
inline const QString kWeeklyDigestPanel = QStringLiteral("WeeklyDigestPanel");
inline const QString kFinanceRemindersPanel = QStringLiteral("FinanceRemindersPanel");
inline const QString kInsightsPanel = QStringLiteral("InsightsPanel");
inline const QString kAuditMinePanel = QStringLiteral("AuditMinePanel");

}  // namespace PanelKeys
