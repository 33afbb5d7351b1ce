// The material requests page against the test application server with real
// boxes: the cards of each tab, every flow with its confirmation and message,
// the non-operator view, and the new-request form with the edit dialog.

#include "screens/inventory/inventory_request_page.h"

#include "config/app_icons.h"
#include "widgets/app_button.h"

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QComboBox>
#include <QTabWidget>
#include <QTest>

#include "controllers/admin/business_controller.h"
#include "controllers/inventory/inventory_item_controller.h"
#include "controllers/inventory/inventory_supply_route_controller.h"
#include "support/background_work.h"
#include "support/gtest_printers.h"
#include "support/offline_fixture.h"
#include "support/run_coroutine.h"
#include "support/screen_window.h"
#include "support/snack_bar_log.h"
#include "widgets/admin/confirm_dialog.h"
#include "widgets/app_dropdown_field.h"
#include "widgets/app_form_field.h"
#include "widgets/app_info_row.h"
#include "widgets/elided_label.h"
#include "widgets/inventory/inventory_fulfillment_dialog.h"
#include "widgets/inventory/inventory_receive_dialog.h"
#include "widgets/inventory/inventory_request_card.h"

namespace {

// Runs the material requests page against a scripted test server and checks what the user is told
// together with what was sent. The base fixture signs in as an operator of b1 and seeds businesses
// and items; each test then seeds its own requests, opens the page and drives it by clicks or by
// its coroutines. A flow that asks something is kept as a running task while the test answers the
// dialog, and is then run to its end. Which side b1 stands on decides where a row shows: as
// requester among its own requests, as supplier under the incoming or shipping tab.
Json requestRow(const char* id, const char* status, double quantity, Json extra = Json::object()) {
    Json row{{"id", id},
             {"passive", false},
             {"status", status},
             {"businessId", "b1"},
             {"supplierBusinessId", "b2"},
             {"inventoryItemId", "i1"},
             {"quantity", quantity},
             {"requestDate", "2026-03-02T10:00:00"}};
    // Keys in extra replace the defaults above, so {"supplierBusinessId", "zz"} overrides b2 and a
    // key such as "approvedQuantity" is simply added.
    row.update(extra);
    return row;
}

// Holds the controllers the page works on and the helpers that read the window. A test seeds and
// scripts the server first, then calls open(), and only after that uses page, showTab() or the
// group lists, because page is null until open() has run.
class InventoryRequestPageTest : public OfflineFixture, public ScreenTestWindow {
protected:
    InventoryRequestPageTest() : ScreenTestWindow(1000, 760) {}

    void SetUp() override {
        signIn();
        // Operator of b1 is the starting point; a test for another role calls grant() again before
        // open().
        grant({u"/BUSINESS_b1/StockManager/Operator"_qs});
        // All three share corporation c1. The number of rows matters: open() waits for exactly
        // three businesses and three items.
        server.seed("/business", {{{"id", "b1"}, {"name", "Kadıköy"}, {"corporationId", "c1"},
                                   {"passive", false}},
                                  {{"id", "b2"}, {"name", "Depo"}, {"corporationId", "c1"},
                                   {"passive", false}},
                                  {{"id", "b3"}, {"name", "Moda"}, {"corporationId", "c1"},
                                   {"passive", false}}});
        // i3 is archived so that the form's item list has something to leave out.
        server.seed("/inventory-item",
                    {{{"id", "i1"}, {"name", "Un"}, {"status", "ACTIVE"}, {"passive", false},
                      {"businessId", "b1"}},
                     {{"id", "i2"}, {"name", "Şeker"}, {"status", "ACTIVE"}, {"passive", false},
                      {"businessId", "b1"}},
                     {{"id", "i3"}, {"name", "Eski"}, {"status", "ARCHIVED"}, {"passive", false},
                      {"businessId", "b1"}}});
    }

    // Takes things down from the outside in: loading ends, open dialogs go, then the page, and the
    // background work is waited for last. The controllers are members and are still alive during
    // all of this.
    void TearDown() override {
        EXPECT_TRUE(waitUntil([this] { return !requests.isLoading(); }));
        // A test that stopped at a failed assertion can leave its dialog open, so the dialogs
        // still on the window are deleted before the page.
        if (DialogHost* host = DialogHost::of(&window)) {
            qDeleteAll(host->dialogs());
        }
        // Does nothing when the test never called open(), as page is then still null.
        delete page;
        QCoreApplication::processEvents();
        // An answer still held by an aborted test is let go before the wait below, which could
        // otherwise be waiting for work that hangs on it.
        server.releaseHeld();
        EXPECT_TRUE(waitForBackgroundWork());
    }

    // Replaces the whole permission set instead of adding to it: granting Viewer after SetUp takes
    // the Operator right away.
    void grant(const QStringList& groups) {
        session.currentPermissions = UserPermissions::fromClaims(groups, {});
    }

    // Builds the page on the fixture's controllers and returns once requests, businesses and items
    // are in. The fixture keeps the pointer and TearDown deletes it, so a caller must not.
    InventoryRequestPage* open() {
        page = show(new InventoryRequestPage(requests, itemController, routes, &businesses));
        // Being idle is not enough on its own, since isLoading() speaks for the requests alone;
        // the two counts make sure names can be resolved before a card is read.
        EXPECT_TRUE(waitUntil([this] {
            return !requests.isLoading() && businesses.businesses().size() == 3 &&
                   itemController.records.size() == 3;
        }));
        // Runs what the finished loads have posted to the event loop, so that the widgets are up
        // to date when the test looks for them.
        QCoreApplication::processEvents();
        return page;
    }
    // Switches the tab and waits for the load that may follow, then lets the loop run once so the
    // new tab's cards can be found.
    void showTab(int index) {
        page->tabs()->setCurrentIndex(index);
        EXPECT_TRUE(waitUntil([this] { return !requests.isLoading(); }));
        QCoreApplication::processEvents();
    }

    // Finds widgets by object name but keeps only those not hidden at some level below the window.
    // Tabs that are not current are thereby left out, and a size check counts what the user would
    // see.
    template <typename W = QWidget>
    QList<W*> shown(const QString& name) const {
        QList<W*> visible;
        for (W* widget : window.findChildren<W*>(name)) {
            if (widget->isVisibleTo(&window)) {
                visible.append(widget);
            }
        }
        return visible;
    }
    // The texts come in the order findChildren meets the labels, so a test whose rows have no
    // fixed order sorts them or uses contains().
    QStringList texts(const char* name) const {
        QStringList found;
        for (ElidedLabel* label : shown<ElidedLabel>(QString::fromUtf8(name))) {
            found.append(label->text());
        }
        return found;
    }
    // Opens every group card of the shown tab with a click on its header.
    void openGroups(const char* headerName) {
        for (QWidget* header : shown(QString::fromUtf8(headerName))) {
            // The point is near the top left corner; without it QTest would click the centre of
            // the header.
            QTest::mouseClick(header, Qt::LeftButton, Qt::NoModifier, QPoint(5, 5));
        }
        QCoreApplication::processEvents();
    }
    // Answers the confirmation that a waiting flow has opened. The assertion returns from this
    // helper only, so without a dialog the test is marked failed but its caller goes on.
    void confirm(bool yes = true) {
        auto* dialog = waitForDialog<ConfirmDialog>();
        ASSERT_TRUE(dialog);
        (yes ? dialog->confirmButton() : dialog->cancelButton())->click();
    }
    // In the expected texts a leading "!" marks a message about a failure; a message of success
    // stands without it.
    QStringList bars() { return snackBarLog(&window); }
    // Returns the full targets, query included, of the POSTs whose target contains the action, in
    // recorded order. The receive test reads its parameters from that query.
    std::vector<std::string> posted(const char* action) const {
        std::vector<std::string> ids;
        for (const RecordedRequest& request : server.requests()) {
            const std::string& target = request.target;
            if (request.method == "POST" && target.find(action) != std::string::npos) {
                ids.push_back(target);
            }
        }
        return ids;
    }

    // Members are built in this order and destroyed in reverse. The services must stay above the
    // controllers that take them by reference, and the override below the controller it refers to.
    InventoryItemService itemService;
    InventoryRequestService requestService;
    InventoryItemController itemController{itemService};
    InventoryRequestController requests{requestService, itemService};
    InventorySupplyRouteController routes;
    BusinessService businessService;
    BusinessRevenueHourService hourService;
    BusinessController businesses{businessService, hourService};
    Registry::ScopedOverride<BusinessController> businessesOverride{businesses};
    InventoryRequestPage* page = nullptr;
};

TEST_F(InventoryRequestPageTest, OwnCardsRoundQuantitiesNameTheSupplierAndOfferTheStatusActions) {
    // 2.4 and 2.6 lie on both sides of the rounding limit and must show as 2 and 3. The supplier
    // "zz" is not among the seeded businesses, so its card has to fall back to the unknown name.
    server.seed("/inventory-request",
                {requestRow("r1", "PENDING", 2.4),
                 requestRow("r2", "SHIPPED", 2.6, {{"approvedQuantity", 2.6}}),
                 requestRow("r3", "DELIVERED", 1, {{"supplierBusinessId", "zz"}})});
    open();
    const QList<InventoryRequestCard*> cards =
        shown<InventoryRequestCard>(u"inventoryRequestCard"_qs);
    ASSERT_EQ(cards.size(), 3);
    // Reads the value beside a label on one card. A missing row gives an empty string, which then
    // fails the contains() checks instead of crashing.
    auto row = [](QWidget* card, const QString& label) -> QString {
        for (AppInfoRow* info : card->findChildren<AppInfoRow*>()) {
            if (info->label() == label) {
                return info->shownValue();
            }
        }
        return {};
    };
    QStringList quantities;
    QStringList suppliers;
    QStringList actions;
    for (InventoryRequestCard* card : cards) {
        quantities.append(row(card, u"Miktar"_qs));
        suppliers.append(row(card, u"Tedarikçi"_qs));
        QStringList labels;
        // The secondary button is asked for first, so a pending card reads "Düzenle+İptal Et" in
        // that order.
        for (const char* name : {"requestSecondaryAction", "requestMainAction"}) {
            if (auto* button = card->findChild<AppButton*>(QString::fromUtf8(name))) {
                labels.append(button->text());
            }
        }
        if (auto* main = card->findChild<AppButton*>(u"requestMainAction"_qs)) {
            // Cancelling undoes the request: it looks destructive, without a play icon.
            const bool cancels = main->text() == u"İptal Et"_qs;
            // Compares two truths, so it fails both when a cancel button is not the danger variant
            // and when some other main action is.
            EXPECT_EQ(main->variant() == AppButton::Variant::Danger, cancels) << main->text().toStdString();
            if (cancels) {
                EXPECT_EQ(main->glyph(), AppIcons::kCancel);
            }
        }
        actions.append(labels.join(u'+'));
    }
    // The list comes newest first by request date; the seed shares one date.
    EXPECT_TRUE(quantities.contains(u"2 Adet"_qs));
    EXPECT_TRUE(quantities.contains(u"3 Adet"_qs));
    EXPECT_TRUE(suppliers.contains(u"Bilinmeyen Depo"_qs));
    EXPECT_TRUE(actions.contains(u"Düzenle+İptal Et"_qs));
    EXPECT_TRUE(actions.contains(u"Teslim Al"_qs));
    // The delivered request offers neither button; its joined labels are an empty string.
    EXPECT_TRUE(actions.contains(QString()));
    EXPECT_EQ(texts("requestItemName").count(u"Un"_qs), 3);
}

TEST_F(InventoryRequestPageTest, TwoRequestsForOneItemStandUnderOneCard) {
    // b3 asks and b1 supplies, which puts both rows on the incoming tab. They share item i1, so
    // one group is expected, with the total 2 + 3 = 5.
    server.seed("/inventory-request",
                {requestRow("r1", "PENDING", 2, {{"businessId", "b3"}, {"supplierBusinessId", "b1"}}),
                 requestRow("r2", "PENDING", 3, {{"businessId", "b3"}, {"supplierBusinessId", "b1"}})});
    open();
    showTab(InventoryRequestPage::IncomingTab);
    EXPECT_EQ(texts("incomingItem"), QStringList{u"Un"_qs});
    EXPECT_EQ(texts("incomingCount"), QStringList{u"2 farklı işletme bekliyor"_qs});
    EXPECT_EQ(texts("incomingTotal"), QStringList{u"5"_qs});
    // The rows are read only after the header has been clicked.
    openGroups("incomingHeader");
    EXPECT_EQ(texts("incomingRowBusiness"), (QStringList{u"Moda"_qs, u"Moda"_qs}));
    QStringList asked = texts("incomingRowQuantity");
    // Both requests carry the same date, so their order is not part of what is tested.
    asked.sort();
    EXPECT_EQ(asked, (QStringList{u"Bu üründen 2 adet istendi"_qs, u"Bu üründen 3 adet istendi"_qs}));
}

// Makes a request that b3 or another business has placed with b1 and that is approved in full, the
// state the shipping tab lists.
Json approvedFrom(const char* id, const char* requester, double quantity) {
    return requestRow(id, "APPROVED", quantity,
                      {{"businessId", requester}, {"supplierBusinessId", "b1"},
                       {"approvedQuantity", quantity}});
}

TEST_F(InventoryRequestPageTest, ShippingGoesOnPastAFailureAndTellsTheFirstReason) {
    // The middle one of three shipments fails, which shows both that the run goes on to a3 and
    // that the server's reason for a2 is kept until the end.
    server.seed("/inventory-request",
                {approvedFrom("a1", "b3", 1), approvedFrom("a2", "b3", 2), approvedFrom("a3", "b3", 3)});
    server.script("POST", "/inventory-request/a1/ship", ScriptedResponse::json(200, {{"id", "a1"}}));
    server.script("POST", "/inventory-request/a2/ship",
                  ScriptedResponse::json(500, {{"message", "Stok yok"}}));
    server.script("POST", "/inventory-request/a3/ship", ScriptedResponse::json(200, {{"id", "a3"}}));
    open();
    showTab(InventoryRequestPage::ShippingTab);
    ASSERT_EQ(texts("shippingCount"), QStringList{u"3 kalem ürün sevkiyata hazır"_qs});
    openGroups("shippingHeader");
    // Counted before the click, so that a later, higher number proves a reload caused by the
    // shipping.
    const size_t loads = server.requestsTo("POST", "/inventory-request/grid").size();
    // A real click starts the flow here, so there is no task to run to its end; the test waits for
    // the message instead.
    shown<QAbstractButton>(u"shippingShip"_qs).at(0)->click();
    auto* dialog = waitForDialog<ConfirmDialog>();
    ASSERT_TRUE(dialog);
    EXPECT_EQ(dialog->textLabel()->text(),
              u"Moda işletmesine ait 3 kalem ürünü kargoya vermek istediğinize emin misiniz?"_qs);
    dialog->confirmButton()->click();
    ASSERT_TRUE(waitUntil([this] { return !bars().isEmpty(); }));
    // Three posts mean that the refusal of a2 did not stop a3.
    EXPECT_EQ(posted("/ship").size(), 3u);
    EXPECT_EQ(bars(), QStringList{u"!Bazı kalemler gönderilemedi: Stok yok"_qs});
    // Waited for rather than checked at once, because the message can appear before the reload is
    // sent.
    EXPECT_TRUE(waitUntil([this, loads] {
        return server.requestsTo("POST", "/inventory-request/grid").size() > loads;
    }));
}

TEST_F(InventoryRequestPageTest, AViewerSeesTheShippingRowsWithoutTheOperatorControls) {
    // Must come before open(), so that the page is built with the viewer's rights.
    grant({u"/BUSINESS_b1/StockManager/Viewer"_qs});
    server.seed("/inventory-request", {approvedFrom("a1", "b3", 1)});
    open();
    showTab(InventoryRequestPage::ShippingTab);
    openGroups("shippingHeader");
    EXPECT_EQ(texts("shippingRowItem"), QStringList{u"Un"_qs});
    EXPECT_EQ(texts("shippingRowQuantity"), QStringList{u"1 Adet Onaylı"_qs});
    ASSERT_EQ(shown(u"shippingRowRevert"_qs).size(), 1);
    // The single-row control stays visible but disabled, while the two controls for the whole
    // package are not shown at all.
    EXPECT_FALSE(shown(u"shippingRowRevert"_qs).at(0)->isEnabled());
    EXPECT_TRUE(shown(u"shippingShip"_qs).isEmpty());
    EXPECT_TRUE(shown(u"shippingRevertAll"_qs).isEmpty());
}

TEST_F(InventoryRequestPageTest, ABulkRevertWithAFailureSaysSo) {
    // One of the two reverts succeeds and one is refused, so the run is neither a full success nor
    // a full failure.
    server.seed("/inventory-request", {approvedFrom("a1", "b3", 1), approvedFrom("a2", "b3", 2)});
    server.script("POST", "/inventory-request/a1/revert", ScriptedResponse::json(200, {{"id", "a1"}}));
    server.script("POST", "/inventory-request/a2/revert", ScriptedResponse::json(409, Json::object()));
    open();
    showTab(InventoryRequestPage::ShippingTab);
    // The task is held because it stops at its confirmation; confirm() presses the button, and
    // only then can runCoroutine bring it to an end.
    QCoro::Task<> reverting = page->revertGroup(requests.shippingGroups.at(0));
    confirm();
    runCoroutine(std::move(reverting));
    EXPECT_EQ(posted("/revert").size(), 2u);
    EXPECT_TRUE(bars().contains(u"!Bazı kalemler onaya geri gönderilemedi."_qs));
    // The success message for the whole package must not appear beside the failure, even though a1
    // did go back.
    EXPECT_FALSE(bars().contains(u"Tüm paket onaya geri gönderildi."_qs));

    // One refused on its own is told too.
    server.script("POST", "/inventory-request/a2/revert", ScriptedResponse::json(409, Json::object()));
    // The group is read again from the controller at this point instead of being kept from before
    // the bulk run.
    QCoro::Task<> single = page->revertOne(requests.shippingGroups.at(0).requests.at(1));
    confirm();
    runCoroutine(std::move(single));
    EXPECT_TRUE(bars().contains(u"!Ürün onaya geri gönderilemedi."_qs));
}

TEST_F(InventoryRequestPageTest, DecidingClosedWithKapatDoesNothingAndAPartialRunSaysSo) {
    // The two lines share the key g1 but ask for different items. They can therefore be decided in
    // one dialog although the page groups its cards by item.
    server.seed("/inventory-request",
                {requestRow("r1", "PENDING", 2, {{"businessId", "b3"}, {"supplierBusinessId", "b1"},
                                                 {"requestGroupKey", "g1"}}),
                 requestRow("r2", "PENDING", 3, {{"businessId", "b3"}, {"supplierBusinessId", "b1"},
                                                 {"requestGroupKey", "g1"},
                                                 {"inventoryItemId", "i2"}})});
    open();
    showTab(InventoryRequestPage::IncomingTab);
    // The baseline for the count after closing: opening the dialog costs exactly one grid read,
    // for the related lines.
    const size_t before = server.requestsTo("POST", "/inventory-request/grid").size();
    QCoro::Task<> closing = page->decide(requests.incomingGroups.at(0).requests.at(0));
    auto* dialog = waitForDialog<InventoryFulfillmentDialog>();
    ASSERT_TRUE(dialog);
    dialog->findChild<QAbstractButton*>(u"fulfilmentClose"_qs)->click();
    runCoroutine(std::move(closing));
    EXPECT_TRUE(bars().isEmpty());
    // Only the related lines were read: nothing decided, nothing reloaded.
    EXPECT_EQ(server.requestsTo("POST", "/inventory-request/grid").size(), before + 1);
    EXPECT_TRUE(posted("/approve").empty());
    EXPECT_TRUE(posted("/reject").empty());

    // r1 goes through and r2 fails, which makes the run a partial one.
    server.script("POST", "/inventory-request/r1/approve", ScriptedResponse::json(200, {{"id", "r1"}}));
    server.script("POST", "/inventory-request/r2/approve", ScriptedResponse::json(500, Json::object()));
    // Only one request is handed over; the second approval post comes from the related line the
    // dialog found.
    QCoro::Task<> deciding = page->decide(requests.incomingGroups.at(0).requests.at(0));
    dialog = waitForDialog<InventoryFulfillmentDialog>();
    ASSERT_TRUE(dialog);
    dialog->approveAll();
    runCoroutine(std::move(deciding));
    EXPECT_EQ(posted("/approve").size(), 2u);
    // Compared as a whole list: one message for the run, and none left over from the dialog that
    // was closed before.
    EXPECT_EQ(bars(), QStringList{u"!Bazı talepler güncellenemedi."_qs});
}

TEST_F(InventoryRequestPageTest, ReceivingLessAsksForTheRestAndReloads) {
    // Ten were approved and seven will be entered, so three are missing and a new request for the
    // rest is due.
    server.seed("/inventory-request",
                {requestRow("r1", "SHIPPED", 10, {{"approvedQuantity", 10}})});
    server.script("POST", "/inventory-request/r1/receive",
                  ScriptedResponse::json(200, {{"id", "r1"}, {"status", "DELIVERED"}}));
    open();
    const size_t loads = server.requestsTo("POST", "/inventory-request/grid").size();
    QCoro::Task<> receiving = page->receive(requests.requests.at(0));
    auto* dialog = waitForDialog<InventoryReceiveDialog>();
    ASSERT_TRUE(dialog);
    dialog->quantityField()->setText(u"7"_qs);
    dialog->complete();
    runCoroutine(std::move(receiving));
    const std::vector<std::string> sent = posted("/receive");
    ASSERT_EQ(sent.size(), 1u);
    // The amount and the wish for a back order travel in the query of the target, not in the body.
    EXPECT_NE(sent[0].find("receivedQuantity=7"), std::string::npos) << sent[0];
    EXPECT_NE(sent[0].find("createBackOrder=true"), std::string::npos) << sent[0];
    EXPECT_EQ(bars(), QStringList{u"Teslimat kaydedildi, eksik miktar için yeni talep açıldı."_qs});
    // No wait is needed, unlike after a click: the awaited task includes the reload.
    EXPECT_GT(server.requestsTo("POST", "/inventory-request/grid").size(), loads);
}

TEST_F(InventoryRequestPageTest, AFailedCancelIsToldAndTheListReloads) {
    server.seed("/inventory-request", {requestRow("r1", "PENDING", 1)});
    // The server refuses the cancel, so the flow has to take its failure path after the user has
    // agreed.
    server.script("POST", "/inventory-request/r1/cancel", ScriptedResponse::json(409, Json::object()));
    open();
    const size_t loads = server.requestsTo("POST", "/inventory-request/grid").size();
    QCoro::Task<> cancelling = page->cancel(requests.requests.at(0));
    auto* dialog = waitForDialog<ConfirmDialog>();
    ASSERT_TRUE(dialog);
    EXPECT_EQ(dialog->textLabel()->text(), u"Un talebini iptal etmek istiyor musunuz?"_qs);
    dialog->confirmButton()->click();
    runCoroutine(std::move(cancelling));
    EXPECT_EQ(bars(), QStringList{u"!Talep iptal edilemedi."_qs});
    // The list is read again after a refusal too, so the page shows the state the server really
    // holds.
    EXPECT_GT(server.requestsTo("POST", "/inventory-request/grid").size(), loads);
}

// --- The form ---------------------------------------------------------------

class InventoryRequestForm : public InventoryRequestPageTest {
protected:
    // Only s1 has b1 as requester. s2 has b1 as supplier and must not show up among the choices of
    // the form.
    void SetUp() override {
        InventoryRequestPageTest::SetUp();
        server.seed("/inventory-supply-route",
                    {{{"id", "s1"}, {"passive", false}, {"requesterBusinessId", "b1"},
                      {"supplierBusinessId", "b2"}},
                     {{"id", "s2"}, {"passive", false}, {"requesterBusinessId", "b3"},
                      {"supplierBusinessId", "b1"}}});
    }

    // Waits for both seeded routes before opening the form, since the supplier choices come from
    // them. An assertion failing in here returns to the test, which goes on.
    void openForm() {
        open();
        ASSERT_TRUE(waitUntil([this] { return routes.records.size() == 2; }));
        page->openForm();
        QCoreApplication::processEvents();
        ASSERT_EQ(requests.pageMode(), PageMode::Create);
    }
    // setCurrentIndex does not emit activated, which Qt keeps for a choice made by the user, so
    // the signal is sent by hand for handlers that listen to it.
    static void choose(QComboBox* box, int index) {
        box->setCurrentIndex(index);
        Q_EMIT box->activated(index);
    }
    QComboBox* supplierChoice() {
        return shown<AppDropdownField>(u"requestSupplierChoice"_qs).at(0)->comboBox();
    }
    // Looks the box up afresh at each call, because a rebuilt form has new widgets and an older
    // pointer may be dead. The line counts from 0 and must exist, as at() does not handle an index
    // out of range.
    QComboBox* itemChoice(int line) {
        return shown<AppDropdownField>(u"requestLineItem"_qs).at(line)->comboBox();
    }
    AppFormField* lineField(const char* name, int line) {
        return shown<AppFormField>(QString::fromUtf8(name)).at(line);
    }
    // Returns when the whole submission is over, whether it was refused by a check, failed halfway
    // or went through.
    void submit() {
        runCoroutine(page->submitForm());
        // A rebuilt form's widgets show on the next turn of the loop.
        QCoreApplication::processEvents();
    }
    // The bodies of the create calls in the order they were sent. The grid loads, which are POSTs
    // below the same path, are not among them.
    std::vector<Json> created() const {
        std::vector<Json> bodies;
        for (const RecordedRequest& request : server.requestsTo("POST", "/inventory-request")) {
            bodies.push_back(request.json());
        }
        return bodies;
    }
};

TEST_F(InventoryRequestForm, OffersOnlyOwnRoutesAndActiveItemsAndChecksBeforeSending) {
    openForm();
    QComboBox* suppliers = supplierChoice();
    ASSERT_EQ(suppliers->count(), 1);
    EXPECT_EQ(suppliers->itemText(0), u"Depo"_qs);
    QComboBox* items = itemChoice(0);
    // Un and Şeker are left of the three seeded items; the archived Eski is not offered.
    ASSERT_EQ(items->count(), 2);
    EXPECT_GE(items->findText(u"Şeker"_qs), 0);
    EXPECT_EQ(items->findText(u"Eski"_qs), -1);

    // Each submit removes one obstacle and meets the next, which fixes the order of the checks:
    // supplier first, then the item of each line, then the amounts.
    submit();
    EXPECT_EQ(bars().last(), u"!Lütfen talebin yapılacağı işletmeyi (depoyu) seçin."_qs);
    choose(suppliers, 0);
    submit();
    EXPECT_EQ(bars().last(), u"!Tüm kalemlerde ürün seçin."_qs);
    choose(itemChoice(0), itemChoice(0)->findData(u"i1"_qs));
    // One text that is not a number and one number below zero; both get the same message.
    for (const QString& refused : {u"2,x"_qs, u"-2"_qs}) {
        lineField("requestLineQuantity", 0)->setText(refused);
        submit();
        EXPECT_EQ(bars().last(), u"!Geçerli bir miktar girin."_qs) << refused.toStdString();
    }
    // The quantity is made valid first, so the refusal that follows can only come from the
    // negative amount on hand.
    lineField("requestLineQuantity", 0)->setText(u"2"_qs);
    lineField("requestLineOnHand", 0)->setText(u"-1"_qs);
    submit();
    EXPECT_EQ(bars().last(), u"!Geçerli bir miktar girin."_qs);
    page->removeLine(0);
    QCoreApplication::processEvents();
    EXPECT_EQ(shown(u"requestNoLines"_qs).size(), 1);
    submit();
    EXPECT_EQ(bars().last(), u"!En az bir kalem eklemelisiniz."_qs);
    // Covers all the refused submits above: not one of them reached the server.
    EXPECT_TRUE(created().empty());
}

TEST_F(InventoryRequestForm, TwoLinesOfOneItemGoAsTwoRequestsOfOneGroup) {
    openForm();
    choose(supplierChoice(), 0);
    // Adding a line changes the form, so the events are run before the second line's fields are
    // looked up.
    page->addLine();
    QCoreApplication::processEvents();
    choose(itemChoice(0), itemChoice(0)->findData(u"i1"_qs));
    choose(itemChoice(1), itemChoice(1)->findData(u"i1"_qs));
    // An empty quantity is sent as 1 and an empty amount on hand as 0, while "2,5" with a decimal
    // comma on the other line is sent as 2.5.
    lineField("requestLineQuantity", 0)->setText(u""_qs);
    lineField("requestLineOnHand", 0)->setText(u""_qs);
    lineField("requestLineQuantity", 1)->setText(u"2,5"_qs);
    lineField("requestLineOnHand", 1)->setText(u"0"_qs);
    submit();
    EXPECT_TRUE(bars().contains(u"Talepleriniz başarıyla iletildi."_qs));
    const std::vector<Json> sent = created();
    // Two lines of the same item stay two requests and are not merged into one with the sum.
    ASSERT_EQ(sent.size(), 2u);
    for (const Json& line : sent) {
        EXPECT_EQ(line["inventoryItemId"], "i1");
        EXPECT_EQ(line["supplierBusinessId"], "b2");
        EXPECT_EQ(line["businessId"], "b1");
        EXPECT_EQ(line["corporationId"], "c1");
        EXPECT_EQ(line["status"], "PENDING");
        EXPECT_EQ(line["requesterUserId"], "u1");
        // A field left out and a field sent as null are both accepted here.
        EXPECT_TRUE(!line.contains("departmentId") || line["departmentId"].is_null());
        // Comparing each line with the first proves one shared key without knowing its value.
        EXPECT_EQ(line["requestGroupKey"], sent[0]["requestGroupKey"]);
    }
    EXPECT_EQ(sent[0]["quantity"], 1.0);
    EXPECT_EQ(sent[0]["currentQuantity"], 0.0);
    EXPECT_EQ(sent[1]["quantity"], 2.5);
    EXPECT_EQ(requests.pageMode(), PageMode::List);
}

TEST_F(InventoryRequestForm, ASecondSubmitSendsOnlyTheLinesNotYetCreatedUnderTheSameKey) {
    openForm();
    choose(supplierChoice(), 0);
    page->addLine();
    QCoreApplication::processEvents();
    choose(itemChoice(0), itemChoice(0)->findData(u"i1"_qs));
    choose(itemChoice(1), itemChoice(1)->findData(u"i2"_qs));
    lineField("requestLineQuantity", 1)->setText(u"4"_qs);
    // Scripted answers are used up in order, one for each request: the first line is created and
    // the second refused. The retry further down finds no script left and gets the server's
    // ordinary answer.
    server.script("POST", "/inventory-request", ScriptedResponse::json(200, {{"id", "x1"}}));
    server.script("POST", "/inventory-request", ScriptedResponse::json(422, {{"message", "Hayır"}}));
    submit();
    EXPECT_EQ(bars().last(), u"!Talepler oluşturulurken bir hata oluştu."_qs);
    EXPECT_EQ(requests.pageMode(), PageMode::Create);
    // The line that was created has left the form, so the refused one moves up to index 0 and
    // keeps its item and quantity.
    EXPECT_EQ(page->lineCount(), 1u);
    EXPECT_EQ(itemChoice(0)->currentText(), u"Şeker"_qs);
    EXPECT_EQ(lineField("requestLineQuantity", 0)->text(), u"4"_qs);

    submit();
    const std::vector<Json> sent = created();
    // Two posts from the first submit and one from the second: i1, i2 refused, i2 again.
    ASSERT_EQ(sent.size(), 3u);
    EXPECT_EQ(sent[2]["inventoryItemId"], "i2");
    EXPECT_EQ(sent[2]["requestGroupKey"], sent[0]["requestGroupKey"]);
    // Sent again under its first id: a line the server kept though its answer failed is not doubled.
    EXPECT_EQ(sent[2]["id"], sent[1]["id"]);
    EXPECT_NE(sent[1]["id"], sent[0]["id"]);
    EXPECT_EQ(bars().last(), u"Talepleriniz başarıyla iletildi."_qs);
}

TEST_F(InventoryRequestForm, ASecondPressWhileSendingSendsNothingMore) {
    openForm();
    choose(supplierChoice(), 0);
    choose(itemChoice(0), itemChoice(0)->findData(u"i1"_qs));
    // The answer is held back, which keeps the first submission in flight for as long as the test
    // needs.
    server.script("POST", "/inventory-request",
                  ScriptedResponse::held(ScriptedResponse::json(200, {{"id", "x1"}})));
    QCoro::Task<> sending = page->submitForm();
    // Once an answer is held the request has surely reached the server, so the second submit below
    // really falls into the sending phase.
    ASSERT_TRUE(waitUntil([this] { return server.heldCount() == 1; }));
    QCoreApplication::processEvents();
    const QList<QWidget*> forms = shown(u"requestForm"_qs);
    ASSERT_EQ(forms.size(), 1);
    EXPECT_FALSE(forms.at(0)->isEnabled());
    // This call has to finish while the first is still held; if it waited or sent something
    // itself, the run would hang or the count below would be two.
    runCoroutine(page->submitForm());
    server.releaseHeld();
    runCoroutine(std::move(sending));
    EXPECT_EQ(created().size(), 1u);
    EXPECT_EQ(bars(), QStringList{u"Talepleriniz başarıyla iletildi."_qs});
}

// One row of the edit table: what is typed, which button is pressed and what must follow. For the
// two texts, null leaves the field as the dialog filled it, while an empty string clears it.
struct EditCase {
    const char* name;
    QString quantity;
    QString onHand;
    bool save;
    // Decides which branch the test takes; when it is null, sentOnHand is not looked at.
    Json sentQuantity;  // null: nothing sent
    Json sentOnHand;
    QString message;  // empty: none
};

class InventoryRequestEdit : public InventoryRequestPageTest,
                             public ::testing::WithParamInterface<EditCase> {};

TEST_P(InventoryRequestEdit, ReadsBothAmountsAndSendsOnlyAValidOne) {
    const EditCase& c = GetParam();
    // Both stored amounts have a fraction, so the prefilled texts also show that the dialog writes
    // them with a decimal comma.
    server.seed("/inventory-request",
                {requestRow("r1", "PENDING", 2.5, {{"currentQuantity", 1.5}})});
    open();
    QCoro::Task<> editing = page->edit(requests.requests.at(0));
    auto* dialog = waitForDialogOn<AdminDialog>(window);
    ASSERT_TRUE(dialog);
    EXPECT_EQ(dialog->titleLabel()->text(), u"Un - Düzenle"_qs);
    auto* quantity = dialog->findChild<AppFormField*>(u"requestEditQuantity"_qs);
    auto* onHand = dialog->findChild<AppFormField*>(u"requestEditOnHand"_qs);
    EXPECT_EQ(quantity->text(), u"2,5"_qs);
    EXPECT_EQ(onHand->text(), u"1,5"_qs);
    // isNull rather than isEmpty: u""_qs is empty but not null, so the cases that clear a field
    // really do type into it.
    if (!c.quantity.isNull()) {
        quantity->setText(c.quantity);
    }
    if (!c.onHand.isNull()) {
        onHand->setText(c.onHand);
    }
    dialog->findChild<QAbstractButton*>(c.save ? u"requestEditSave"_qs : u"requestEditCancel"_qs)
        ->click();
    runCoroutine(std::move(editing));
    const std::vector<RecordedRequest> puts = server.requestsTo("PUT", "/inventory-request");
    // A refused or cancelled edit must not send a PUT at all, whatever the message says.
    if (c.sentQuantity.is_null()) {
        EXPECT_TRUE(puts.empty());
    } else {
        ASSERT_EQ(puts.size(), 1u);
        EXPECT_EQ(puts[0].json()["quantity"], c.sentQuantity);
        EXPECT_EQ(puts[0].json()["currentQuantity"], c.sentOnHand);
    }
    // An empty expected message means an empty log, so cancelling has to stay silent.
    EXPECT_EQ(bars(), c.message.isEmpty() ? QStringList() : QStringList{c.message});
}

// The two fields treat empty differently: a cleared amount on hand keeps the stored 1.5, whereas a
// cleared quantity is refused, as is 0. "Untouched" still sends 2.5 and 1.5, so the prefilled text
// must survive being read back. The names become parts of the test names and therefore have to be
// unique and free of spaces.
INSTANTIATE_TEST_SUITE_P(
    Edits, InventoryRequestEdit,
    ::testing::Values(
        EditCase{"Untouched", {}, {}, true, 2.5, 1.5, u"Talep güncellendi."_qs},
        EditCase{"DecimalComma", u"2,5"_qs, {}, true, 2.5, 1.5, u"Talep güncellendi."_qs},
        EditCase{"UnreadableOnHand", u"2"_qs, u"x"_qs, true, nullptr, nullptr,
                 u"!Geçerli bir miktar girin."_qs},
        EditCase{"NegativeOnHand", u"2"_qs, u"-1"_qs, true, nullptr, nullptr,
                 u"!Geçerli bir miktar girin."_qs},
        EditCase{"EmptyOnHandKeepsTheStored", u"3"_qs, u""_qs, true, 3.0, 1.5,
                 u"Talep güncellendi."_qs},
        EditCase{"NewOnHand", u"4"_qs, u"0,5"_qs, true, 4.0, 0.5, u"Talep güncellendi."_qs},
        EditCase{"Zero", u"0"_qs, {}, true, nullptr, nullptr, u"!Geçerli bir miktar girin."_qs},
        EditCase{"Empty", u""_qs, {}, true, nullptr, nullptr, u"!Geçerli bir miktar girin."_qs},
        EditCase{"Vazgec", u"9"_qs, {}, false, nullptr, nullptr, {}}),
    [](const auto& row) { return std::string(row.param.name); });

}  // namespace
