/*
 * Checks which menu entries a session gets, and in which order. A session written as data is
 * turned into gates, MenuTree::build makes the menu from those gates, and the result is flattened
 * into one line of text to compare. Further tests check the shape of the tree and the lookups over
 * it. The last ones pin the module and corporation screen tables, whose keys the sessions here use
 * as plain text.
 */
#include "config/menu_tree.h"

#include <gtest/gtest.h>

#include <QSet>
#include <QStringList>

#include "config/app_modules.h"
#include "config/corporation_screens.h"
#include "config/screen_keys.h"
#include "support/gtest_printers.h"

namespace {

// A session as the menu sees it, written as data.
struct MenuSession {
    // Nothing is granted by default, so a case names just what it turns on, and an empty session
    // stands for a user without any rights.
    bool admin = false;
    bool corporation = false;
    bool business = false;
    QStringList switchedOff{};  // of the selected corporation
    QStringList modules{};      // modules with a role in the selected business
    bool insuranceEditor = false;
    bool notificationSender = false;
};

MenuGates gatesOf(const MenuSession& s) {
    MenuGates gates;
    gates.admin = s.admin;
    gates.corporationSelected = s.corporation;
    gates.businessSelected = s.business;
    // An administrator may edit insurance without holding the editor right.
    gates.insuranceCanEdit = s.admin || s.insuranceEditor;
    gates.notificationSender = s.notificationSender;
    // The session is captured by copy: the gates are returned and used after the reference
    // parameter may have gone, as the cases pass temporaries.
    gates.screenEnabled = [s](const QString& key) {
        // Screens are switched off per corporation, so with none selected the list is ignored and
        // each screen counts as enabled.
        return !s.corporation || !s.switchedOff.contains(key);
    };
    // Module roles count only together with a selected business, except for an administrator, who
    // passes without either. A session with FinanceManager and no business therefore gets no
    // finance group.
    gates.moduleAccess = [s](const QString& module) {
        return s.admin || (s.business && s.modules.contains(module));
    };
    return gates;
}

// "Title; Group[Child, Child]; Title" in menu order.
QString outline(const QList<MenuItem>& items) {
    // Goes one level down: a group inside a group would appear by its title alone. The depth check
    // further below makes sure there is none.
    QStringList parts;
    for (const MenuItem& item : items) {
        if (item.isGroup()) {
            QStringList children;
            for (const MenuItem& child : item.children) {
                children.append(child.title);
            }
            parts.append(item.title + u'[' + children.join(u", ") + u']');
        } else {
            parts.append(item.title);
        }
    }
    return parts.join(u"; ");
}

struct MenuCase {
    const char* name;
    MenuSession session;
    QString expected;
};

// This is the group with a corporation and a business selected. Without a selection the
// administrator's group lacks its last entry, İşletme Yönetimi, which is why that case spells its
// list out.
const QString kAdminGroup =
    u"Yönetim[Kullanıcı Yönetimi, Sistem Bakımı, Mikroservis Durumu, Şirket Yönetimi, "
    u"İşletme Yönetimi]"_qs;
const QString kFullFinance =
    u"Finans[Finans Yönetimi, Faturalar, İşletme Hedef, Masraf Kategorileri, Fatura Alıcıları, "
    u"KPI Geçmişi, GİB / İVD Bağlantıları]"_qs;
// An editor sees all ten entries. A viewer gets five, without Gelirler, Giderler, Banka Hesapları,
// Nakit Akışı and Raporlar.
const QString kFullInsurance =
    u"Sigortacılık[Komuta Merkezi, Poliçeler & Çekler, Yenileme Listesi, Takvim, Gelirler, "
    u"Giderler, Banka Hesapları, Nakit Akışı, Müşteriler & Cariler, Raporlar]"_qs;

class MenuForSession : public ::testing::TestWithParam<MenuCase> {};

// Comparing the whole line catches an entry that is missing, added or out of place alike.
TEST_P(MenuForSession, ListsExactlyTheAllowedEntriesInOrder) {
    EXPECT_EQ(outline(MenuTree::build(gatesOf(GetParam().session))), GetParam().expected);
}

// The cases differ in one right at a time where they can. With all twelve screen keys switched
// off, even an administrator keeps just the dashboard, the notifications and the administration
// group; the QR entry disappears as well. Some groups open in part: StockManager alone brings
// three of the five entries of Varlık & Stok, and TargetManager one of the seven in Finans.
INSTANTIATE_TEST_SUITE_P(
    Sessions, MenuForSession,
    ::testing::Values(
        MenuCase{"NobodyWithNothingSeesTheDashboardOnly", {}, u"Ana Panel"_qs},
        MenuCase{"AdministratorWithoutCorporations",
                 {.admin = true},
                 u"Ana Panel; Pivot Tablolar; Bildirim Gönder; Yönetim[Kullanıcı Yönetimi, "
                 u"Sistem Bakımı, Mikroservis Durumu, Şirket Yönetimi]; Denetimler; Raporlar; "
                 u"Dosya Kütüphanesi; Bekleyen Kayıtlar"_qs},
        MenuCase{"AdministratorWithASelection",
                 {.admin = true, .corporation = true, .business = true},
                 u"Ana Panel; QR ile Giriş / Çıkış; Pivot Tablolar; Bildirim Gönder; "_qs +
                     kAdminGroup + u"; " + kFullFinance +
                     u"; Personel Takip[Devam Logları, Rapor, Personel Tanım, Vardiya Tanım, "
                     u"Resmî Tatiller, PDKS Cihaz, PDKS Ayarları]; Varlık & Stok[Arıza Yönetimi, "
                     u"Malzeme Talepleri, Demirbaşlar, Malzeme/Sarf Yönetimi, Malzeme Talep "
                     u"Yetkileri]; Satış[Satış (POS), Siparişler, Müşteriler]; " +
                     kFullInsurance +
                     u"; Proje Yönetimi[Projeler]; İçerik Yönetimi[İçerik / Yayın, Site Üretici, "
                     u"Site İstatistikleri, RSS Okuyucu, Kırık Link Taraması, Kategoriler, Web "
                     u"Sayfası Ayar, Web Parametreler]; Denetimler; Raporlar; Dosya Kütüphanesi; "
                     u"Bekleyen Kayıtlar"},
        MenuCase{"TargetRoleOnlyGivesFinanceWithTheTargetsAlone",
                 {.corporation = true, .business = true, .modules = {u"TargetManager"_qs}},
                 u"Ana Panel; QR ile Giriş / Çıkış; Finans[İşletme Hedef]; Bekleyen Kayıtlar"_qs},
        MenuCase{"InsuranceViewerSeesTheReadingEntries",
                 {.corporation = true, .business = true, .modules = {u"InsuranceManager"_qs}},
                 u"Ana Panel; QR ile Giriş / Çıkış; Sigortacılık[Komuta Merkezi, Poliçeler & "
                 u"Çekler, Yenileme Listesi, Takvim, Müşteriler & Cariler]; Bekleyen Kayıtlar"_qs},
        MenuCase{"InsuranceEditorSeesEveryInsuranceEntry",
                 {.corporation = true,
                  .business = true,
                  .modules = {u"InsuranceManager"_qs},
                  .insuranceEditor = true},
                 u"Ana Panel; QR ile Giriş / Çıkış; "_qs + kFullInsurance + u"; Bekleyen Kayıtlar"},
        MenuCase{
            "SwitchedOffScreensDisappearSalesIncluded",
            {.admin = true,
             .corporation = true,
             .business = true,
             .switchedOff = {u"FINANCE"_qs, u"SALES"_qs, u"EMPLOYEE"_qs, u"ASSET_STOCK"_qs,
                             u"INSURANCE"_qs, u"PROJECT"_qs, u"CMS"_qs, u"PIVOT_TABLES"_qs,
                             u"AUDIT"_qs, u"REPORTS"_qs, u"MEDIA_LIBRARY"_qs, u"PENDING_SYNC"_qs}},
            u"Ana Panel; Bildirim Gönder; "_qs + kAdminGroup},
        MenuCase{"ModuleEntriesNeedTheirModule",
                 {.corporation = true,
                  .business = true,
                  .modules = {u"AuditManager"_qs, u"ReportManager"_qs, u"MediaManager"_qs,
                              u"StockManager"_qs}},
                 u"Ana Panel; QR ile Giriş / Çıkış; Pivot Tablolar; Varlık & Stok[Malzeme "
                 u"Talepleri, Malzeme/Sarf Yönetimi, Malzeme Talep Yetkileri]; Denetimler; "
                 u"Raporlar; Dosya Kütüphanesi; Bekleyen Kayıtlar"_qs},
        MenuCase{"RolesWithoutASelectedBusinessOpenNothing",
                 {.corporation = true, .modules = {u"FinanceManager"_qs, u"AuditManager"_qs}},
                 u"Ana Panel"_qs},
        MenuCase{"NotificationSenderWithoutAdministration",
                 {.notificationSender = true},
                 u"Ana Panel; Bildirim Gönder"_qs},
        MenuCase{"QrNeedsBothACorporationAndABusiness",
                 {.corporation = true, .business = false, .modules = {u"PdksManager"_qs}},
                 u"Ana Panel"_qs}),
    [](const ::testing::TestParamInfo<MenuCase>& row) { return std::string(row.param.name); });

TEST(MenuTree, EveryEntryHasAnIconAndEveryLeafOpensAScreen) {
    const QList<MenuItem> items =
        MenuTree::build(gatesOf({.admin = true, .corporation = true, .business = true}));
    // A std::function, because the lambda has to call itself by name; a lambda held in auto could
    // not refer to itself here.
    std::function<void(const QList<MenuItem>&, int)> check = [&](const QList<MenuItem>& list,
                                                                 int depth) {
        for (const MenuItem& item : list) {
            EXPECT_NE(item.icon, 0u) << item.title.toStdString();
            // Two booleans that must differ: a group has no screen of its own, and an entry that
            // is not a group must have one.
            EXPECT_NE(item.isGroup(), item.screen.has_value()) << item.title.toStdString();
            // Top-level entries are at depth 0 and their children at 1, so a grandchild would fail
            // here.
            EXPECT_LT(depth, 2) << item.title.toStdString();
            check(item.children, depth + 1);
        }
    };
    check(items, 0);
}

TEST(MenuTree, CollectsTheScreensOfGroupsAndTopLevelEntries) {
    const QList<MenuItem> items = MenuTree::build(
        gatesOf({.corporation = true, .business = true, .modules = {u"TargetManager"_qs}}));
    // The finance group adds no key itself, only its one visible child does. As a set, the result
    // says nothing about order.
    EXPECT_EQ(MenuTree::screenKeys(items),
              QSet<QString>({ScreenKeys::kMainPanel, ScreenKeys::kAttendanceQrScreen,
                             ScreenKeys::kBusinessTargetCrudPage, ScreenKeys::kPendingSyncScreen}));
    EXPECT_EQ(MenuTree::titleOf(items, ScreenKeys::kBusinessTargetCrudPage), u"İşletme Hedef");
    // The title is looked up in the menu passed in, not in a full list of screens. This session
    // may not open the invoices, so their title is empty.
    EXPECT_EQ(MenuTree::titleOf(items, ScreenKeys::kInvoiceScreen), QString());
}

TEST(AppModules, ThirteenModulesInTableOrderWithTheirRoles) {
    // The order is part of the check, so a new module has to be added here at its place in the
    // table.
    EXPECT_EQ(
        AppModules::all(),
        QStringList({u"FinanceManager"_qs, u"TargetManager"_qs, u"AssetManager"_qs,
                     u"StockManager"_qs, u"CmsManager"_qs, u"EmployeeManager"_qs, u"PdksManager"_qs,
                     u"ReportManager"_qs, u"AuditManager"_qs, u"MediaManager"_qs,
                     u"SalesManager"_qs, u"InsuranceManager"_qs, u"ProjectManager"_qs}));
    // Role lists differ between modules: TargetManager has no Admin, and StockManager has Operator
    // where others have Editor.
    EXPECT_EQ(AppModules::rolesOf(u"FinanceManager"_qs),
              QStringList({u"Admin"_qs, u"Editor"_qs, u"Viewer"_qs, u"ArchiveEditor"_qs}));
    EXPECT_EQ(AppModules::rolesOf(u"TargetManager"_qs), QStringList({u"Editor"_qs, u"Viewer"_qs}));
    EXPECT_EQ(AppModules::rolesOf(u"StockManager"_qs),
              QStringList({u"Admin"_qs, u"Operator"_qs, u"Viewer"_qs}));
    EXPECT_EQ(AppModules::rolesOf(u"ProjectManager"_qs),
              QStringList({u"Admin"_qs, u"Editor"_qs, u"Viewer"_qs}));
    // Names are matched by exact case, and an unknown one gives an empty list rather than an
    // error.
    EXPECT_TRUE(AppModules::rolesOf(u"financemanager"_qs).isEmpty());
}

TEST(CorporationScreens, TheDialogOffersElevenKeysWithTheirLabelsButNeverSales) {
    EXPECT_EQ(CorporationScreens::dialogKeys(),
              QStringList({u"FINANCE"_qs, u"EMPLOYEE"_qs, u"ASSET_STOCK"_qs, u"CMS"_qs,
                           u"PIVOT_TABLES"_qs, u"PENDING_SYNC"_qs, u"MEDIA_LIBRARY"_qs, u"AUDIT"_qs,
                           u"REPORTS"_qs, u"INSURANCE"_qs, u"PROJECT"_qs}));
    // The eleven keys of the dialog plus SALES: the menu obeys that key, but the dialog neither
    // offers it nor has a label for it.
    EXPECT_EQ(CorporationScreens::menuKeys().size(), 12);
    EXPECT_TRUE(CorporationScreens::menuKeys().contains(u"SALES"_qs));
    EXPECT_EQ(CorporationScreens::label(u"INSURANCE"_qs), u"Sıgortacılık");
    EXPECT_EQ(CorporationScreens::label(u"ASSET_STOCK"_qs), u"Varlık & Stok");
    EXPECT_EQ(CorporationScreens::label(u"SALES"_qs), QString());
}

}  // namespace
