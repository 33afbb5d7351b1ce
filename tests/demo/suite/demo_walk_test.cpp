// The demo world walked as its people walk it: the program started in this
// process against the seeded application server (dates moved to today) and
// the identity server, signed in from a stored session of a demo account.
// Every screen the menu offers opens and shows the seed's records in its
// default range, with no empty-state text and no error bar.

#include <gtest/gtest.h>

#include <QLabel>
#include <QTest>

#include <chrono>
#include <functional>

#include "app/app_start_fixture.h"
#include "app/my_app.h"
#include "config/screen_keys.h"
#include "peers/dev_seed.h"
#include "peers/peer_days.h"
#include "peers/peer_xlsx.h"
#include "peers/test_app_server.h"
#include "peers/test_identity_server.h"
#include "screens/core/main_layout.h"
#include "screens/core/side_menu.h"
#include "services/assets/asset_service.h"
#include "services/core/auth_service.h"
#include "services/insurance/insurance_report_service.h"
#include "services/sales/customer_service.h"
#include "services/sales/order_service.h"
#include "services/sales/sale_service.h"
#include "support/background_work.h"
#include "support/demo_session.h"
#include "support/run_coroutine.h"
#include "support/snack_bar_recorder.h"
#include "support/test_fixtures.h"
#include "widgets/app_empty_state.h"
#include "widgets/core/menu_tile.h"

namespace {

// Safety nets only: each step ends on an event, these just stop a hang.
constexpr std::chrono::seconds kWalkSignInDeadline{60};
constexpr std::chrono::seconds kWalkScreenDeadline{60};

// Texts screens show when a list or a range holds nothing.
bool walkSaysEmpty(const QString& text) {
    return text.contains(u"bulunamadı"_qs) || text.contains(u"Henüz"_qs) ||
           text.contains(u"kayıt yok"_qs, Qt::CaseInsensitive);
}

class DemoWalk : public AppStartTest {
protected:
    void SetUp() override {
        AppStartTest::SetUp();
        server.seedAll(DevSeed::withDatesNear(DevSeed::loadCollections(DevSeed::folder()),
                                              DevSeed::writtenFor(DevSeed::folder()),
                                              peerLocalToday()));
    }

    void TearDown() override {
        // What the screens still ask must land before the program goes.
        EXPECT_TRUE(waitForBackgroundWork(kWalkScreenDeadline));
        recorder.reset();
        AppStartTest::TearDown();
    }

    // Starts the program with `username`'s session stored, and waits for its menu.
    MainLayout* startSignedInAs(const std::string& username) {
        std::optional<Json> claims = demoAccountClaims(username);
        if (!claims) {
            ADD_FAILURE() << "no demo account " << username;
            return nullptr;
        }
        (*claims)["baseUrl"] = server.baseUrl();
        identity.setUser(*claims);
        storeSessionTokens(secureStore, identity.issueTokens());
        options.authSettings = AuthSettings{QString::fromStdString(identity.baseUrl()),
                                            QString::fromStdString(identity.options().realm),
                                            QString::fromStdString(identity.options().clientId),
                                            QString::fromStdString(server.baseUrl())};
        root.resize(1400, 900);
        root.show();
        if (AppStart::start(&host, options) != AppStart::kStarted) {
            ADD_FAILURE() << "the program did not start";
            return nullptr;
        }
        MainLayout* layout = nullptr;
        const bool shown = waitUntil(
            [&] {
                layout = root.findChild<MainLayout*>();
                return layout && layout->isVisible() && !layout->menuItems().isEmpty() &&
                       Registry::global().find<AuthService>().selectedBusinessId();
            },
            kWalkSignInDeadline);
        EXPECT_TRUE(shown) << "the signed-in home with its menu did not come up";
        recorder = std::make_unique<SnackBarRecorder>(root.window());
        return shown ? layout : nullptr;
    }

    // Selects the seed's busiest business as the business selector does.
    void selectKadikoy() {
        AuthService& session = Registry::global().find<AuthService>();
        std::optional<Business> kadikoy;
        const bool listed = waitUntil(
            [&] {
                for (const Business& business : session.businesses.items()) {
                    if (business.id == u"b-kadikoy"_qs) {
                        kadikoy = business;
                    }
                }
                return kadikoy.has_value();
            },
            kWalkSignInDeadline);
        ASSERT_TRUE(listed) << "the demo business is not among the user's";
        session.selectBusiness(kadikoy);
    }

    QStringList menuScreens(MainLayout* layout) const {
        return menuScreenKeys(layout->menuItems());
    }

    // What keeps the current screen from counting as shown; empty once it shows content.
    // The unsent writes of this machine are none on a first start: that screen
    // shows its empty state by right.
    static QString notYetShown(MainLayout* layout, const QString& key) {
        QWidget* screen = layout->currentScreen();
        if (layout->currentScreenKey() != key || !screen) {
            return u"not opened"_qs;
        }
        if (screenShowsALoader(screen)) {
            return u"still loading"_qs;
        }
        if (key == ScreenKeys::kPendingSyncScreen) {
            return {};
        }
        for (AppEmptyState* empty : screen->findChildren<AppEmptyState*>()) {
            if (empty->isVisible()) {
                return u"an empty state"_qs;
            }
        }
        for (QLabel* label : screen->findChildren<QLabel*>()) {
            if (label->isVisible() && walkSaysEmpty(label->text())) {
                return u"\""_qs + label->text() + u"\""_qs;
            }
        }
        return {};
    }

    // Opens every menu screen through its menu entry; each must show content
    // and raise no error bar.
    void walkEveryScreen(MainLayout* layout) {
        for (const QString& key : menuScreens(layout)) {
            MenuTile* entry = nullptr;
            for (MenuTile* tile : layout->sideMenu()->findChildren<MenuTile*>()) {
                if (tile->item().screen == key) {
                    entry = tile;
                }
            }
            if (!entry) {
                ADD_FAILURE() << key.toStdString() << ": no menu entry";
                continue;
            }
            const qsizetype barsBefore = recorder->entries().size();
            const size_t requestsBefore = server.requestCount();
            QTest::keyClick(entry, Qt::Key_Return);
            QString reason;
            const bool shown = waitUntil(
                [&] {
                    reason = notYetShown(layout, key);
                    return reason.isEmpty();
                },
                kWalkScreenDeadline);
            if (!shown) {
                std::string asked;
                const std::vector<RecordedRequest> requests = server.requests();
                for (size_t i = requestsBefore; i < requests.size(); ++i) {
                    asked += "\n  " + requests[i].method + " " + requests[i].target + " " +
                             requests[i].body.substr(0, 400);
                }
                ADD_FAILURE() << key.toStdString() << ": " << reason.toStdString()
                              << "; asked the server:" << asked;
            }
            // A load that ends late raises its error bar on this screen's watch.
            EXPECT_TRUE(waitForBackgroundWork(kWalkScreenDeadline)) << key.toStdString();
            const QList<SnackBarRecorder::Entry> bars = recorder->entries();
            for (qsizetype i = barsBefore; i < bars.size(); ++i) {
                EXPECT_FALSE(bars[i].isError)
                    << key.toStdString() << ": " << bars[i].message.toStdString();
            }
            walked.append(key);
        }
    }

    TestAppServer server;
    TestIdentityServer identity;
    std::unique_ptr<SnackBarRecorder> recorder;
    QStringList walked;
};

// In the business sign-in selects: what a new user of the demo sees first.
TEST_F(DemoWalk, TheAdministratorSeesEveryScreenWithItsRecords) {
    MainLayout* layout = startSignedInAs("elif.aydin");
    ASSERT_NE(layout, nullptr);
    const QStringList screens = menuScreens(layout);
    EXPECT_GE(screens.size(), 50) << screens.join(u", ").toStdString();
    walkEveryScreen(layout);
    EXPECT_EQ(walked, screens);
}

// One write of each kind, by the services the screens write through, in the
// signed-in program against the seeded server: a record created, a status
// changed, a file read by the server, a sale completed and a workbook imported.
TEST_F(DemoWalk, TheAdministratorsWritesOfEveryKindReachTheServer) {
    ASSERT_NE(startSignedInAs("elif.aydin"), nullptr);
    selectKadikoy();
    ASSERT_TRUE(waitUntil([] {
        return Registry::global().find<AuthService>().selectedBusinessId() == u"b-kadikoy"_qs;
    }));
    const auto stored = [this](const std::string& path, const std::string& id) {
        for (const Json& record : server.records(path)) {
            if (record.value("id", "") == id) {
                return record;
            }
        }
        return Json();
    };

    CustomerService customers;
    const std::optional<Customer> created =
        runCoroutine(customers.post(Customer::create({.name = u"Yeni Müşteri Ltd."_qs})));
    ASSERT_TRUE(created && created->id);
    EXPECT_EQ(stored("/customer", created->id->toStdString()).value("name", ""), "Yeni Müşteri Ltd.");

    OrderService orders;
    EXPECT_EQ(runCoroutine(orders.cancel(u"or-ayse-0309"_qs)).status, u"CANCELLED"_qs);
    EXPECT_EQ(stored("/order", "or-ayse-0309")["status"], "CANCELLED");

    SaleService sales;
    const Sale sale = runCoroutine(sales.complete(u"sa-20240305-02"_qs));
    EXPECT_EQ(sale.status, u"COMPLETED"_qs);
    EXPECT_EQ(stored("/sale", "sa-20240305-02")["status"], "COMPLETED");

    const QString policy = writeTestFile(folder, u"police.pdf"_qs,
        QByteArray("%PDF-1.4\n1 0 obj << /Length 60 >>\nstream\nBT (Poli\347e No: DMO-1) Tj 0 -14 Td "
                   "(Prim: 1.250,00) Tj ET\nendstream\nendobj\n%%EOF\n"));
    InsuranceReportService reports;
    const std::optional<Json> read = runCoroutine(reports.parsePolicyPdf(policy, u"police.pdf"_qs));
    ASSERT_TRUE(read) << reports.lastError().value_or(QString()).toStdString();
    EXPECT_EQ((*read)["policyNo"], "DMO-1");
    EXPECT_EQ((*read)["premium"], 1250.0);

    AssetService assets;
    const QByteArray emptyTemplate = runCoroutine(assets.downloadTemplate()).readAll();
    const auto header = PeerXlsx::readFirstSheet(emptyTemplate.toStdString());
    ASSERT_TRUE(header && !header->empty());
    std::vector<std::string> row(header->front().size());
    row[0] = "Demo Terazisi";
    const QString workbook = writeTestFile(
        folder, u"demirbas.xlsx"_qs,
        QByteArray::fromStdString(PeerXlsx::write("Demirbaşlar", {header->front(), row})));
    const AssetImportResult imported =
        runCoroutine(assets.importFromExcel(workbook, u"demirbas.xlsx"_qs));
    EXPECT_EQ(imported.accepted, 1);
    EXPECT_EQ(imported.skipped, 0);
    bool found = false;
    for (const Json& asset : server.records("/asset")) {
        found = found || (asset.value("name", "") == "Demo Terazisi" &&
                          asset.value("businessId", "") == "b-kadikoy");
    }
    EXPECT_TRUE(found);
}

TEST_F(DemoWalk, TheViewOnlyUserSeesOnlyHerScreensWithTheirRecords) {
    MainLayout* layout = startSignedInAs("zeynep.kara");
    ASSERT_NE(layout, nullptr);
    // A viewer of one business's attendance: its screens, the pivot tables
    // that read them, the home and this machine's unsent writes; nothing else.
    const QStringList screens = menuScreens(layout);
    EXPECT_EQ(screens, (QStringList{ScreenKeys::kMainPanel, ScreenKeys::kAttendanceQrScreen,
                                    ScreenKeys::kPivotTablesScreen,
                                    ScreenKeys::kAttendanceLogScreen,
                                    ScreenKeys::kAttendanceReportScreen,
                                    ScreenKeys::kPdksDeviceScreen, ScreenKeys::kPdksSettingScreen,
                                    ScreenKeys::kPendingSyncScreen}));
    walkEveryScreen(layout);
    EXPECT_EQ(walked, screens);
}

}  // namespace
