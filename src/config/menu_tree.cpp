/*
 * Builds the visible main menu from one fixed table of rows, each holding a title, an icon, an
 * optional screen and a gate. The gates are stored as functions of MenuGates, so the table is made
 * once while every build asks them again with the values it is given. MenuTree::build keeps the
 * rows whose gate holds and copies them into plain MenuItem trees, which the other functions
 * search or compare without looking at gates again. A group's gate and its children's gates must
 * be changed together, because a group is judged before its children and independently of them.
 */
#include "config/menu_tree.h"

#include "config/app_icons.h"
#include "config/app_modules.h"
#include "config/corporation_screens.h"
#include "config/screen_keys.h"

#include <functional>

namespace {

using Gate = std::function<bool(const MenuGates&)>;

// One row of the menu table; a group has children and no screen.
struct MenuRow {
    // Both the visible text and, through MenuItem, part of what sameTrees compares, so a changed
    // title counts as a changed menu.
    QString title;
    // 0 when the icon lookup found no glyph; the row stays in the menu either way.
    char32_t icon;
    // Empty for a group; itemOf turns the empty string into an absent screen.
    QString screen;
    Gate gate;  // none: always (for a child: whenever its group is shown)
    // Only one level is used: build copies these rows but never looks at the children of a child.
    QList<MenuRow> children;
};

// An unknown name yields 0 instead of failing, so a misspelt icon name costs the row its glyph but
// not its place in the menu.
char32_t named(const char* name) {
    return AppIcons::glyph(QString::fromLatin1(name)).value_or(0);
}
char32_t solid(char32_t codePoint) {
    return AppIcons::fromSolid(codePoint).value_or(0);
}
char32_t regular(char32_t codePoint) {
    return AppIcons::fromRegular(codePoint).value_or(0);
}

// The module name is captured by copy because the gate is kept in the static table long after this
// call has returned.
Gate adminOr(const QString& module) {
    return [module](const MenuGates& g) { return g.adminOr(module); };
}
// The right to edit is a term of its own, not a module, so holding the insurance module does not
// satisfy this gate by itself.
Gate adminOrInsuranceEditor() {
    return [](const MenuGates& g) { return g.admin || g.insuranceCanEdit; };
}
// C and K(key) and (A or M of one of `modules`).
Gate corporationGroup(const QString& key, const QStringList& modules) {
    return [key, modules](const MenuGates& g) {
        // These two conditions come before the admin test inside adminOr, so they bind
        // administrators too: without a selected corporation, or with the screen switched off, an
        // admin does not see the group either.
        if (!g.corporationSelected || !g.screenOn(key)) {
            return false;
        }
        // An admin passes on the first module. With an empty list the loop never runs and even an
        // admin is refused, so each group must name at least one module.
        for (const QString& module : modules) {
            if (g.adminOr(module)) {
                return true;
            }
        }
        return false;
    };
}

// Rows without a gate rely on the group's own admin gate. They also keep the group from ever being
// empty: with no corporation selected the last row drops out and four remain.
QList<MenuRow> administration() {
    using namespace ScreenKeys;
    return {
        {u"Kullanıcı Yönetimi"_qs, solid(0xF508), kUserCrudPage, {}, {}},
        {u"Sistem Bakımı"_qs, solid(0xF233), kMaintenanceScreen, {}, {}},
        {u"Mikroservis Durumu"_qs, named("monitor_heart"), kMicroserviceStatusScreen, {}, {}},
        {u"Şirket Yönetimi"_qs, named("corporate_fare"), kCorporationCrudPage, {}, {}},
        {u"İşletme Yönetimi"_qs,
         named("business_center"),
         kBusinessCrudPage,
         [](const MenuGates& g) { return g.corporationSelected; },
         {}},
    };
}

// The modules asked for here must be the ones listed in the group's gate in menuTable. A user with
// only kTargetManager passes the group gate and sees a single child, the targets; a child gated on
// a third module would stay hidden from a user who has just that module.
QList<MenuRow> finance() {
    using namespace ScreenKeys;
    const Gate ledger = adminOr(AppModules::kFinanceManager);
    return {
        {u"Finans Yönetimi"_qs, solid(0xF51E), kBusinessRevenueTrackingCrudPage, ledger, {}},
        {u"Faturalar"_qs, named("receipt_long"), kInvoiceScreen, ledger, {}},
        {u"İşletme Hedef"_qs,
         solid(0xF140),
         kBusinessTargetCrudPage,
         adminOr(AppModules::kTargetManager),
         {}},
        {u"Masraf Kategorileri"_qs, solid(0xF02C), kExpenseCategoryCrudPage, ledger, {}},
        {u"Fatura Alıcıları"_qs, named("people_alt"), kInvoiceContactsScreen, ledger, {}},
        {u"KPI Geçmişi"_qs, solid(0xF1FE), kKpiHistoryScreen, ledger, {}},
        {u"GİB / İVD Bağlantıları"_qs,
         named("account_balance"),
         kTaxPortalConnectionScreen,
         ledger,
         {}},
    };
}

// Each of the group's two modules opens at least one row, so whichever one lets the user into the
// group, there is something to show.
QList<MenuRow> personnel() {
    using namespace ScreenKeys;
    const Gate pdks = adminOr(AppModules::kPdksManager);
    const Gate employees = adminOr(AppModules::kEmployeeManager);
    return {
        {u"Devam Logları"_qs, solid(0xF46D), kAttendanceLogScreen, pdks, {}},
        {u"Rapor"_qs, regular(0xF15C), kAttendanceReportScreen, pdks, {}},
        {u"Personel Tanım"_qs, solid(0xF2BB), kEmployeeCrudPage, employees, {}},
        {u"Vardiya Tanım"_qs, regular(0xF073), kWorkScheduleCalendarPage, employees, {}},
        {u"Resmî Tatiller"_qs, regular(0xF274), kHolidayScreen, employees, {}},
        {u"PDKS Cihaz"_qs, regular(0xF2C2), kPdksDeviceScreen, pdks, {}},
        {u"PDKS Ayarları"_qs, solid(0xF013), kPdksSettingScreen, pdks, {}},
    };
}

// Rows of the two modules are interleaved, and build keeps this order when it drops the ones the
// user may not open.
QList<MenuRow> assetsAndStock() {
    using namespace ScreenKeys;
    const Gate assets = adminOr(AppModules::kAssetManager);
    const Gate stock = adminOr(AppModules::kStockManager);
    return {
        {u"Arıza Yönetimi"_qs, solid(0xF071), kAssetFaultPage, assets, {}},
        {u"Malzeme Talepleri"_qs, solid(0xF07A), kInventoryRequestPage, stock, {}},
        {u"Demirbaşlar"_qs, solid(0xF7D9), kAssetPage, assets, {}},
        {u"Malzeme/Sarf Yönetimi"_qs, solid(0xF494), kInventoryItemPage, stock, {}},
        {u"Malzeme Talep Yetkileri"_qs, solid(0xF4D7), kInventorySupplyRouteScreen, stock, {}},
    };
}

// No row has a gate, as the group's gate already asks for the sales module or admin; the three
// rows appear or vanish together.
QList<MenuRow> sales() {
    using namespace ScreenKeys;
    return {
        {u"Satış (POS)"_qs, solid(0xF788), kSalePage, {}, {}},
        {u"Siparişler"_qs, solid(0xF46D), kOrderPage, {}, {}},
        {u"Müşteriler"_qs, regular(0xF2B9), kCustomerPage, {}, {}},
    };
}

// The group needs the insurance module or admin, and the five rows marked editor need admin or the
// right to edit on top. A user with the module but no edit right sees the other five, while the
// edit right without the module shows nothing, since the group itself is refused.
QList<MenuRow> insurance() {
    using namespace ScreenKeys;
    const Gate editor = adminOrInsuranceEditor();
    return {
        {u"Komuta Merkezi"_qs, solid(0xF625), kInsuranceDashboardPage, {}, {}},
        {u"Poliçeler & Çekler"_qs, solid(0xF56C), kInsurancePolicyPage, {}, {}},
        {u"Yenileme Listesi"_qs, solid(0xF0AE), kInsuranceRenewalReportPage, {}, {}},
        {u"Takvim"_qs, regular(0xF073), kInsuranceCalendarPage, {}, {}},
        {u"Gelirler"_qs, solid(0xE098), kInsuranceIncomePage, editor, {}},
        {u"Giderler"_qs, solid(0xE097), kInsuranceExpensePage, editor, {}},
        {u"Banka Hesapları"_qs, solid(0xF19C), kInsuranceBankAccountPage, editor, {}},
        {u"Nakit Akışı"_qs, solid(0xF201), kInsuranceCashflowPage, editor, {}},
        {u"Müşteriler & Cariler"_qs, regular(0xF2B9), kInsuranceAccountPage, {}, {}},
        {u"Raporlar"_qs, solid(0xF200), kInsuranceReportPage, editor, {}},
    };
}

QList<MenuRow> content() {
    using namespace ScreenKeys;
    return {
        {u"İçerik / Yayın"_qs, solid(0xF1DD), kPostCrudPage, {}, {}},
        {u"Site Üretici"_qs, solid(0xF135), kStaticSiteGeneratorScreen, {}, {}},
        {u"Site İstatistikleri"_qs, solid(0xF201), kSiteStatsScreen, {}, {}},
        {u"RSS Okuyucu"_qs, solid(0xF09E), kRssReaderScreen, {}, {}},
        {u"Kırık Link Taraması"_qs, solid(0xF127), kLinkCheckScreen, {}, {}},
        {u"Kategoriler"_qs, solid(0xF0CA), kSiteCategoryCrudPage, {}, {}},
        {u"Web Sayfası Ayar"_qs, solid(0xF0AC), kSiteConfigCrudPage, {}, {}},
        {u"Web Parametreler"_qs, solid(0xF1DE), kSiteParameterCrudPage, {}, {}},
    };
}

// The whole menu in its order (entries 2, 3, 4 and 13 to 16 need no
// corporation: without one every screen key counts as switched on).
const QList<MenuRow>& menuTable() {
    using namespace ScreenKeys;
    using CS = CorporationScreens;
    using AM = AppModules;
    // Initialised on the first call and kept for the life of the process, so icons are resolved
    // just once. Anything that depends on the session has to be read inside a gate: a value read
    // while the table is being built would stay frozen.
    static const QList<MenuRow> table{
        {u"Ana Panel"_qs, named("space_dashboard"), kMainPanel, {}, {}},
        {u"QR ile Giriş / Çıkış"_qs,
         named("qr_code_scanner"),
         kAttendanceQrScreen,
         [](const MenuGates& g) {
             // There is no module or admin term here, so an administrator needs a selected
             // corporation and business like everyone else.
             return g.corporationSelected && g.businessSelected && g.screenOn(CS::kEmployee);
         },
         {}},
        {u"Pivot Tablolar"_qs,
         named("pivot_table_chart"),
         kPivotTablesScreen,
         [](const MenuGates& g) { return g.screenOn(CS::kPivotTables) && g.pivotAccessible(); },
         {}},
        {u"Bildirim Gönder"_qs,
         named("campaign"),
         kNotificationAdminScreen,
         [](const MenuGates& g) { return g.admin || g.notificationSender; },
         {}},
        {u"Yönetim"_qs,
         named("admin_panel_settings"),
         {},
         [](const MenuGates& g) { return g.admin; },
         administration()},
        {u"Finans"_qs,
         solid(0xF201),
         {},
         corporationGroup(CS::kFinance, {AM::kFinanceManager, AM::kTargetManager}),
         finance()},
        {u"Personel Takip"_qs,
         solid(0xF509),
         {},
         corporationGroup(CS::kEmployee, {AM::kEmployeeManager, AM::kPdksManager}),
         personnel()},
        {u"Varlık & Stok"_qs,
         solid(0xF468),
         {},
         corporationGroup(CS::kAssetStock, {AM::kAssetManager, AM::kStockManager}),
         assetsAndStock()},
        {u"Satış"_qs,
         solid(0xF788),
         {},
         corporationGroup(CS::kSales, {AM::kSalesManager}),
         sales()},
        {u"Sigortacılık"_qs,
         solid(0xF3ED),
         {},
         corporationGroup(CS::kInsurance, {AM::kInsuranceManager}),
         insurance()},
        {u"Proje Yönetimi"_qs,
         solid(0xF542),
         {},
         corporationGroup(CS::kProject, {AM::kProjectManager}),
         {{u"Projeler"_qs, regular(0xF07C), kProjectPage, {}, {}}}},
        {u"İçerik Yönetimi"_qs,
         solid(0xF5FD),
         {},
         corporationGroup(CS::kCms, {AM::kCmsManager}),
         content()},
        {u"Denetimler"_qs,
         solid(0xF46C),
         kAuditScreen,
         [](const MenuGates& g) { return g.screenOn(CS::kAudit) && g.module(AM::kAuditManager); },
         {}},
        {u"Raporlar"_qs,
         regular(0xF080),
         kReportScreen,
         [](const MenuGates& g) {
             // Asks module() and not adminOr(), so the admin flag alone does not open the entry;
             // the moduleAccess callback decides for administrators as well. Without that callback
             // module() is false and the entry stays hidden, whereas a missing screenEnabled
             // counts as switched on.
             return g.screenOn(CS::kReports) && g.module(AM::kReportManager);
         },
         {}},
        {u"Dosya Kütüphanesi"_qs,
         regular(0xF15B),
         kMediaLibraryScreen,
         [](const MenuGates& g) {
             // The same rule as for the reports entry: the admin flag has no say of its own here.
             return g.screenOn(CS::kMediaLibrary) && g.module(AM::kMediaManager);
         },
         {}},
        {u"Bekleyen Kayıtlar"_qs,
         solid(0xF0EE),
         kPendingSyncScreen,
         [](const MenuGates& g) { return g.screenOn(CS::kPendingSync) && g.anyModule(); },
         {}},
    };
    return table;
}

// The test for a missing gate must come first, since calling an empty std::function throws
// std::bad_function_call.
bool allowed(const MenuRow& row, const MenuGates& gates) {
    return !row.gate || row.gate(gates);
}

// Leaves the children out on purpose of the caller: build adds only those whose gates hold.
MenuItem itemOf(const MenuRow& row) {
    MenuItem item{row.title, row.icon, std::nullopt, {}};
    if (!row.screen.isEmpty()) {
        item.screen = row.screen;
    }
    return item;
}

}  // namespace

// The result is never empty, because the main panel's row has no gate.
QList<MenuItem> MenuTree::build(const MenuGates& gates) {
    QList<MenuItem> items;
    for (const MenuRow& row : menuTable()) {
        // A refused group is skipped with all its children, whose gates are then not asked at all.
        if (!allowed(row, gates)) {
            continue;
        }
        MenuItem item = itemOf(row);
        // If every child were refused, the group would still be appended, and isGroup() would
        // report it as a leaf with no screen to open. The group gates have to rule that out.
        for (const MenuRow& child : row.children) {
            if (allowed(child, gates)) {
                item.children.append(itemOf(child));
            }
        }
        items.append(std::move(item));
    }
    return items;
}

// Groups add nothing of their own, only their children's keys, and a screen reached from two
// entries appears once in the set.
QSet<QString> MenuTree::screenKeys(const QList<MenuItem>& items) {
    QSet<QString> keys;
    for (const MenuItem& item : items) {
        if (item.screen) {
            keys.insert(*item.screen);
        }
        keys.unite(screenKeys(item.children));
    }
    return keys;
}

QString MenuTree::titleOf(const QList<MenuItem>& items, const QString& screen) {
    for (const MenuItem& item : items) {
        // An absent screen never equals a QString, so a group cannot match, not even when `screen`
        // is empty.
        if (item.screen == screen) {
            return item.title;
        }
        // An empty title means "not found" in the recursion, so the search moves on to the next
        // entry.
        if (QString title = titleOf(item.children, screen); !title.isEmpty()) {
            return title;
        }
    }
    return {};
}

// Order counts: the same entries in another order are different trees. The recursion ends at
// leaves, where both child lists are empty and compare equal.
bool MenuItem::sameTrees(const QList<MenuItem>& a, const QList<MenuItem>& b) {
    // Equal sizes are also what makes b[i] valid in the loop below. Losing one child of a group is
    // noticed here, in the recursive call for that group.
    if (a.size() != b.size()) {
        return false;
    }
    for (qsizetype i = 0; i < a.size(); ++i) {
        if (a[i].title != b[i].title || a[i].icon != b[i].icon || a[i].screen != b[i].screen ||
            !sameTrees(a[i].children, b[i].children)) {
            return false;
        }
    }
    return true;
}
