// The supply-route screen and its add dialog under the offscreen platform,
// against the test server with real boxes.

#include <gtest/gtest.h>

#include <QComboBox>
#include <QCoreApplication>

#include "controllers/admin/business_controller.h"
#include "controllers/inventory/inventory_supply_route_controller.h"
#include "screens/inventory/inventory_supply_route_screen.h"
#include "support/background_work.h"
#include "support/gtest_printers.h"
#include "support/offline_fixture.h"
#include "support/run_coroutine.h"
#include "support/screen_window.h"
#include "support/snack_bar_recorder.h"
#include "widgets/elided_label.h"
#include "widgets/inventory/supply_route_dialog.h"
#include "widgets/records/pending_tag.h"

namespace {

// Checks the list of supply routes and the dialog that adds one. The list tests seed routes, show
// the screen in a window, wait until its controller has its records and then read the cards by
// object name. The dialog test goes without the server: it hands the dialog a callback that counts
// its calls and answers through the coroutine here, which accepts every pair. Deferred deletes
// have to run before cards are counted, because cards of an earlier build can still be children of
// the screen.
QCoro::Task<bool> routeAccepted() {
    co_return true;
}

// Signs in with the admin role, under which the new and delete buttons are expected; the viewer
// test replaces that role before it builds the screen.
class SupplyRouteScreen : public OfflineFixture {
protected:
    void SetUp() override {
        signIn();
        session.currentPermissions = UserPermissions::fromClaims({}, {u"admin"_qs});
    }
    // The registry is global and outlives a test, so the controller is taken out to keep its
    // records from reaching the next one.
    void TearDown() override { Registry::global().remove<InventorySupplyRouteController>(); }
};

TEST_F(SupplyRouteScreen, EveryCardReadsUnknownUntilTheBusinessesLoad) {
    // No businesses are seeded, so neither b1 nor b2 can be resolved to a name and both cards must
    // show the fallback.
    server.seed("/inventory-supply-route",
                {{{"id", "r1"}, {"passive", false}, {"requesterBusinessId", "b2"},
                  {"supplierBusinessId", "b1"}},
                 {{"id", "r2"}, {"passive", false}, {"requesterBusinessId", "b1"},
                  {"supplierBusinessId", "b2"}}});
    QWidget window;
    auto* screen = new InventorySupplyRouteScreen;
    showFilling(window, screen);
    // Both conditions are needed: not loading is also true before a load has begun, and the count
    // alone does not say that it has ended.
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
    // The entry is written while the screen is already showing, so the tag has to appear without
    // the list being opened again. Only r2 is named in it, and r1 serves as the untagged
    // comparison.
    queue(businessBox("sync_journal", "b1"), "InventorySupplyRoute", "CREATE", "r2");
    // The cards follow the records' order: r1, then r2.
    const auto shownPending = [screen] {
        // Each card has a tag whether or not it is pending, so the result is one flag per card.
        // isHidden asks for the tag's own state, regardless of whether its parents are on screen.
        std::vector<bool> shown;
        for (PendingTag* tag : screen->findChildren<PendingTag*>(u"routePending"_qs)) {
            shown.push_back(!tag->isHidden());
        }
        return shown;
    };
    // Compares the whole vector: a tag on the wrong card, or a missing card, keeps the wait from
    // succeeding. The number of tags is printed on failure.
    ASSERT_TRUE(waitUntil([&] { return shownPending() == std::vector<bool>{false, true}; }))
        << shownPending().size();
}

TEST_F(SupplyRouteScreen, ALongListEndsWholeAndInOrderAfterItsSlices) {
    // More cards than one turn builds; each names its own requester.
    constexpr int kRoutes = 21;
    // Route r0 is requested by b0, r1 by b1 and so on, so every card has a different name and a
    // swapped or missing one shows up. The supplier is b0 throughout and does not help to tell
    // them apart.
    Json businesses = Json::array();
    Json routes = Json::array();
    for (int i = 0; i < kRoutes; ++i) {
        const std::string id = "b" + std::to_string(i);
        businesses.push_back({{"id", id},
                              {"name", "İşletme " + std::to_string(i)},
                              {"corporationId", "c1"},
                              {"passive", false}});
        routes.push_back({{"id", "r" + std::to_string(i)},
                          {"passive", false},
                          {"requesterBusinessId", id},
                          {"supplierBusinessId", "b0"}});
    }
    server.seed("/business", businesses);
    server.seed("/inventory-supply-route", routes);
    BusinessService businessService;
    BusinessRevenueHourService hourService;
    BusinessController names{businessService, hourService};
    // Stands in the registry while the screen lives, so that names can be resolved here, unlike in
    // the tests that seed no businesses.
    Registry::ScopedOverride<BusinessController> namesOverride{names};
    QWidget window;
    auto* screen = new InventorySupplyRouteScreen;
    showFilling(window, screen);
    // Waits for the names as well as the routes, since the two loads can finish in either order.
    ASSERT_TRUE(waitUntil([&] {
        return !screen->controller().isLoading.get() &&
               screen->controller().records.size() == size_t(kRoutes) &&
               !names.businesses().items().empty();
    }));
    // Records being loaded does not mean that all cards are built; the list is read only after the
    // remaining work is done.
    ASSERT_TRUE(waitForBackgroundWork());
    QStringList shown;
    for (ElidedLabel* label : screen->findChildren<ElidedLabel*>(u"routeRequester"_qs)) {
        shown.append(label->text());
    }
    QStringList wanted;
    // The expected order comes from the controller's records, not from the order of seeding, so
    // the test holds whatever way the records are sorted.
    for (const InventorySupplyRoute& route : screen->controller().records.items()) {
        wanted.append(
            names.businessName(route.requesterBusinessId.value_or(QString())).value_or(QString()));
    }
    EXPECT_EQ(wanted.size(), kRoutes);
    // A name that could not be resolved would be an empty string here; this makes sure the
    // comparison below is made on real names.
    EXPECT_FALSE(wanted.contains(QString()));
    EXPECT_EQ(shown, wanted);
    // The button first, the cards after it, the stretch last.
    QLayout* list = screen->findChild<QWidget*>(u"routeNewButton"_qs)->parentWidget()->layout();
    // One button, 21 cards and one stretch make 23 entries, so the stretch sits at index 22. A
    // stretch left over from an earlier slice would raise the count.
    ASSERT_EQ(list->count(), kRoutes + 2);
    EXPECT_EQ(list->itemAt(0)->widget()->objectName(), u"routeNewButton"_qs);
    EXPECT_NE(list->itemAt(kRoutes + 1)->spacerItem(), nullptr);
    delete screen;
}

TEST_F(SupplyRouteScreen, AViewerSeesTheListOnly) {
    // Replaces the admin rights from SetUp before the screen is built.
    session.currentPermissions =
        UserPermissions::fromClaims({u"/BUSINESS_b1/StockManager/Viewer"_qs}, {});
    server.seed("/inventory-supply-route", {{{"id", "r1"}, {"passive", false}}});
    QWidget window;
    auto* screen = new InventorySupplyRouteScreen;
    showFilling(window, screen);
    ASSERT_TRUE(waitUntil([screen] { return screen->controller().records.size() == 1; }));
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    // The new button is not created at all for a viewer, which is stricter than being hidden.
    EXPECT_EQ(screen->findChild<QWidget*>(u"routeNewButton"_qs), nullptr);
    EXPECT_TRUE(screen->findChildren<QWidget*>(u"routeDeleteButton"_qs).isEmpty());
}

TEST_F(SupplyRouteScreen, TheSameBusinessTwiceIsRefusedAndTheDialogStays) {
    QWidget window;
    window.resize(800, 600);
    window.show();
    SnackBarRecorder bars(&window);
    int added = 0;
    // Takes the choices as pairs of id and name, and a callback for an accepted pair. The callback
    // only counts, so added tells whether a submit got past the dialog's own checks.
    auto* dialog = new SupplyRouteDialog(
        {{u"b1"_qs, u"Merkez"_qs}, {u"b2"_qs, u"Şube"_qs}},
        [&added](QString, QString) {
            ++added;
            return routeAccepted();
        },
        &window);
    dialog->show();
    // Nothing is preselected, so the first submit runs with both choices missing.
    EXPECT_EQ(dialog->requesterBox()->currentIndex(), -1);
    runCoroutine(dialog->submit());  // nothing chosen: nothing happens
    // Index 1 is b2 in both boxes, so the same business would ask and supply.
    dialog->requesterBox()->setCurrentIndex(1);
    dialog->supplierBox()->setCurrentIndex(1);
    runCoroutine(dialog->submit());
    EXPECT_EQ(added, 0);
    // The dialog stays open after the refusal, so the choice can be corrected in place.
    EXPECT_FALSE(dialog->isDismissed());
    const auto refusal = bars.find(u"İşletme kendisinden talep yapamaz."_qs);
    ASSERT_TRUE(refusal);
    EXPECT_TRUE(refusal->isError);
    EXPECT_EQ(refusal->title, u"Hata"_qs);

    // Now b2 asks b1. Changing one box is enough for the same dialog to go through, call back once
    // and close.
    dialog->supplierBox()->setCurrentIndex(0);
    runCoroutine(dialog->submit());
    EXPECT_EQ(added, 1);
    EXPECT_TRUE(dialog->isDismissed());
    // The dialog itself never talks to the server; sending is left to the callback.
    EXPECT_EQ(server.requestCount(), 0u);
}

}  // namespace
