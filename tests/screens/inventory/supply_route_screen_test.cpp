// The supply-route screen and its add dialog under the offscreen platform,
// against the test server with real boxes.

#include <gtest/gtest.h>

#include <QComboBox>
#include <QCoreApplication>

#include "controllers/inventory/inventory_supply_route_controller.h"
#include "screens/inventory/inventory_supply_route_screen.h"
#include "support/gtest_printers.h"
#include "support/offline_fixture.h"
#include "support/run_coroutine.h"
#include "support/screen_window.h"
#include "support/snack_bar_recorder.h"
#include "widgets/elided_label.h"
#include "widgets/inventory/supply_route_dialog.h"
#include "widgets/records/pending_tag.h"

namespace {

QCoro::Task<bool> routeAccepted() {
    co_return true;
}

class SupplyRouteScreen : public OfflineFixture {
protected:
    void SetUp() override {
        signIn();
        session.currentPermissions = UserPermissions::fromClaims({}, {u"admin"_qs});
    }
    void TearDown() override { Registry::global().remove<InventorySupplyRouteController>(); }
};

TEST_F(SupplyRouteScreen, EveryCardReadsUnknownUntilTheBusinessesLoad) {
    server.seed("/inventory-supply-route",
                {{{"id", "r1"}, {"passive", false}, {"requesterBusinessId", "b2"},
                  {"supplierBusinessId", "b1"}},
                 {{"id", "r2"}, {"passive", false}, {"requesterBusinessId", "b1"},
                  {"supplierBusinessId", "b2"}}});
    QWidget window;
    auto* screen = new InventorySupplyRouteScreen;
    showFilling(window, screen);
    ASSERT_TRUE(waitUntil([screen] {
        return !screen->controller().isLoading.get() && screen->controller().records.size() == 2;
    }));
    // Cards of earlier builds of the list go with the deferred deletes.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    const auto requesters = screen->findChildren<ElidedLabel*>(u"routeRequester"_qs);
    const auto suppliers = screen->findChildren<ElidedLabel*>(u"routeSupplier"_qs);
    ASSERT_EQ(requesters.size(), 2);
    for (int i = 0; i < 2; ++i) {
        EXPECT_EQ(requesters[i]->text(), u"Bilinmeyen"_qs);
        EXPECT_EQ(suppliers[i]->text(), u"Şuradan isteyebilir: Bilinmeyen"_qs);
    }
    EXPECT_EQ(screen->findChildren<QWidget*>(u"routeDeleteButton"_qs).size(), 2);
    EXPECT_NE(screen->findChild<QWidget*>(u"routeNewButton"_qs), nullptr);
}

TEST_F(SupplyRouteScreen, ARouteWaitingInTheJournalIsTaggedPending) {
    server.seed("/inventory-supply-route",
                {{{"id", "r1"}, {"passive", false}, {"requesterBusinessId", "b2"},
                  {"supplierBusinessId", "b1"}},
                 {{"id", "r2"}, {"passive", false}, {"requesterBusinessId", "b1"},
                  {"supplierBusinessId", "b2"}}});
    QWidget window;
    auto* screen = new InventorySupplyRouteScreen;
    showFilling(window, screen);
    ASSERT_TRUE(waitUntil([screen] {
        return !screen->controller().isLoading.get() && screen->controller().records.size() == 2;
    }));
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    queue(businessBox("sync_journal", "b1"), "InventorySupplyRoute", "CREATE", "r2");
    // The cards follow the records' order: r1, then r2.
    const auto shownPending = [screen] {
        std::vector<bool> shown;
        for (PendingTag* tag : screen->findChildren<PendingTag*>(u"routePending"_qs)) {
            shown.push_back(!tag->isHidden());
        }
        return shown;
    };
    ASSERT_TRUE(waitUntil([&] { return shownPending() == std::vector<bool>{false, true}; }))
        << shownPending().size();
}

TEST_F(SupplyRouteScreen, AViewerSeesTheListOnly) {
    session.currentPermissions =
        UserPermissions::fromClaims({u"/BUSINESS_b1/StockManager/Viewer"_qs}, {});
    server.seed("/inventory-supply-route", {{{"id", "r1"}, {"passive", false}}});
    QWidget window;
    auto* screen = new InventorySupplyRouteScreen;
    showFilling(window, screen);
    ASSERT_TRUE(waitUntil([screen] { return screen->controller().records.size() == 1; }));
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(screen->findChild<QWidget*>(u"routeNewButton"_qs), nullptr);
    EXPECT_TRUE(screen->findChildren<QWidget*>(u"routeDeleteButton"_qs).isEmpty());
}

TEST_F(SupplyRouteScreen, TheSameBusinessTwiceIsRefusedAndTheDialogStays) {
    QWidget window;
    window.resize(800, 600);
    window.show();
    SnackBarRecorder bars(&window);
    int added = 0;
    auto* dialog = new SupplyRouteDialog(
        {{u"b1"_qs, u"Merkez"_qs}, {u"b2"_qs, u"Şube"_qs}},
        [&added](QString, QString) {
            ++added;
            return routeAccepted();
        },
        &window);
    dialog->show();
    EXPECT_EQ(dialog->requesterBox()->currentIndex(), -1);
    runCoroutine(dialog->submit());  // nothing chosen: nothing happens
    dialog->requesterBox()->setCurrentIndex(1);
    dialog->supplierBox()->setCurrentIndex(1);
    runCoroutine(dialog->submit());
    EXPECT_EQ(added, 0);
    EXPECT_FALSE(dialog->isDismissed());
    const auto refusal = bars.find(u"İşletme kendisinden talep yapamaz."_qs);
    ASSERT_TRUE(refusal);
    EXPECT_TRUE(refusal->isError);
    EXPECT_EQ(refusal->title, u"Hata"_qs);

    dialog->supplierBox()->setCurrentIndex(0);
    runCoroutine(dialog->submit());
    EXPECT_EQ(added, 1);
    EXPECT_TRUE(dialog->isDismissed());
    EXPECT_EQ(server.requestCount(), 0u);
}

}  // namespace
