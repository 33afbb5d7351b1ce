// The stock item, supply-route and material-request controllers against the
// test server with real boxes.

#include <gtest/gtest.h>

#include <QWidget>

#include "controllers/inventory/inventory_item_controller.h"
#include "controllers/inventory/inventory_request_controller.h"
#include "controllers/inventory/inventory_supply_route_controller.h"
#include "support/gtest_printers.h"
#include "support/offline_fixture.h"
#include "support/run_coroutine.h"
#include "support/snack_bar_recorder.h"
#include "util/clock.h"

namespace {

// Shared by three kinds of load, the user's own requests, the incoming ones and those approved for
// shipping, which differ only in their filters.
const std::string kRequestGrid = "/inventory-request/grid";

// Builds a pending request made by business b2 and, by default, addressed to b1, the signed-in
// business. A null item or an absent quantity leaves its key out of the row altogether, so the
// controller meets a missing field and not a null one.
Json pendingTo(const char* id, const char* item, std::optional<double> quantity,
               const char* requestDate, const char* supplier = "b1") {
    Json row{{"id", id},
             {"passive", false},
             {"status", "PENDING"},
             {"businessId", "b2"},
             {"supplierBusinessId", supplier},
             {"requestDate", requestDate}};
    if (item) {
        row["inventoryItemId"] = item;
    }
    if (quantity) {
        row["quantity"] = *quantity;
    }
    return row;
}

class InventoryControllers : public OfflineFixture {
protected:
    void SetUp() override {
        signIn();
        window.resize(640, 480);
        window.show();
    }

    // Needs at least one POST to the path since the log was last cleared, because back() on an
    // empty list is undefined.
    Json lastGridFilters(const std::string& path) const {
        return server.requestsTo("POST", path).back().json()["filters"];
    }

    // Pins the time to 7 March 2024, 10:00 local time, so results do not depend on when the tests
    // run. The clock must be declared before the scoped one that refers to it, and so outlives it.
    ManualClock clock{DateTime::local(2024, 3, 7, 10).microsecondsSinceEpoch()};
    ScopedClock scopedClock{clock};
    QWidget window;
    SnackBarRecorder bars{&window};
    // The services come before the controllers that are constructed from them, and both
    // controllers work on the same item service.
    InventoryItemService items;
    InventoryRequestService requestService;
    InventoryItemController itemController{items};
    InventoryRequestController requests{requestService, items};
};

TEST_F(InventoryControllers, WithoutABusinessNoListAsksForOne) {
    session.businessId.reset();
    runCoroutine(requests.grid(&window));
    // Just the passive filter is left. The business condition disappears when the session has
    // none, and no message is shown for it.
    EXPECT_EQ(lastGridFilters(kRequestGrid).size(), 1u);
    runCoroutine(requests.fetchAndGroupIncoming(&window));
    // The incoming list adds its PENDING status but has no supplier condition here, as there is no
    // business to compare with.
    EXPECT_EQ(lastGridFilters(kRequestGrid),
              Json::parse(R"([
                  {"propertyName": "passive", "filterType": "equal", "filterValue": [false]},
                  {"propertyName": "status", "filterType": "equal", "filterValue": ["PENDING"]}])"));
    runCoroutine(requests.fetchApprovedForShipping());
    EXPECT_EQ(lastGridFilters(kRequestGrid).size(), 2u);
    EXPECT_EQ(bars.messages(), QStringList());

    runCoroutine(itemController.grid(&window));
    EXPECT_EQ(server.requestsTo("POST", "/inventory-item/grid").back().json(), Json::parse(R"({
        "filters": [{"propertyName": "passive", "filterType": "equal", "filterValue": [false]}],
        "page": 0, "pageSize": 100, "sortField": "name", "sortOrder": 1})"));
}

TEST_F(InventoryControllers, ABulkCreateStoppedMidwayIsFinishedUnderTheSameKey) {
    std::vector<InventoryRequest> lines;
    // The quantities 1, 2 and 3 double as markers that tell the lines apart in the recorded
    // requests.
    for (double quantity : {1.0, 2.0, 3.0}) {
        lines.push_back(InventoryRequest::create({.quantity = quantity}));
    }
    // Two answers scripted for the same path are used in turn: the first line is accepted and the
    // second refused.
    server.script("POST", "/inventory-request", ScriptedResponse::json(200, {{"id", "l1"}}));
    server.script("POST", "/inventory-request",
                  ScriptedResponse::json(409, {{"message", "Stok yok"}}));
    const BulkCreateResult first = runCoroutine(requests.createBulkRequests(lines));
    EXPECT_FALSE(first.complete);
    EXPECT_EQ(first.created, 1u);
    auto sent = server.requestsTo("POST", "/inventory-request");
    // Two requests for three lines: the refusal ends the run, so the third line is not sent.
    ASSERT_EQ(sent.size(), 2u);
    for (const RecordedRequest& line : sent) {
        // No key was passed in, so the controller made one and reports it in the result. The
        // refused line carries it as well.
        EXPECT_EQ(line.json()["requestGroupKey"], first.groupKey.toStdString());
        EXPECT_EQ(line.json()["status"], "PENDING");
    }
    EXPECT_EQ(sent[0].json()["quantity"], 1.0);
    EXPECT_FALSE(requests.isLoading.get());

    server.clearLog();
    // Skips the one line already created, matching first.created. Sending the whole list again
    // would create that line twice.
    const std::vector<InventoryRequest> rest(lines.begin() + 1, lines.end());
    // Handing back the first key keeps the lines of both runs in one group on the server.
    const BulkCreateResult retry = runCoroutine(requests.createBulkRequests(rest, first.groupKey));
    EXPECT_TRUE(retry.complete);
    EXPECT_EQ(retry.created, 2u);
    sent = server.requestsTo("POST", "/inventory-request");
    ASSERT_EQ(sent.size(), 2u);
    EXPECT_EQ(sent[0].json()["quantity"], 2.0);
    EXPECT_EQ(sent[1].json()["quantity"], 3.0);
    EXPECT_EQ(sent[1].json()["requestGroupKey"], first.groupKey.toStdString());
}

// Two of the six rows must not appear: r5 has no item to group by, and r6 is addressed to b2. Item
// i1 collects r1, r3 and r4, while i2 gets r2 alone.
TEST_F(InventoryControllers, IncomingRequestsAreGroupedByItemWithExactTotalsAndOneLookupPerItem) {
    server.seed("/inventory-item", {{{"id", "i1"}, {"name", "Un"}}});
    server.seed("/inventory-request",
                {pendingTo("r1", "i1", 0.1, "2024-03-07T09:00:00.000"),
                 pendingTo("r2", "i2", 1.5, "2024-03-06T09:00:00.000"),
                 pendingTo("r3", "i1", 0.2, "2024-03-05T09:00:00.000"),
                 pendingTo("r4", "i1", std::nullopt, "2024-03-04T09:00:00.000"),
                 pendingTo("r5", nullptr, 9, "2024-03-03T09:00:00.000"),
                 pendingTo("r6", "i1", 7, "2024-03-02T09:00:00.000", "b2")});
    runCoroutine(requests.fetchAndGroupIncoming(&window));
    const auto& groups = requests.incomingGroups.items();
    ASSERT_EQ(groups.size(), 2u);
    EXPECT_EQ(groups[0].itemName, u"Un"_qs);
    // Adding 0.1 and 0.2 as plain doubles gives 0.30000000000000004, so this exact comparison
    // fails unless the total is summed in decimal. The request without a quantity adds nothing but
    // still belongs to the group.
    EXPECT_EQ(groups[0].totalQuantity, 0.3);
    EXPECT_EQ(groups[0].requests.size(), 3u);
    EXPECT_EQ(groups[0].requests[2].id, u"r4"_qs);
    EXPECT_EQ(groups[1].itemName, u"???"_qs);
    EXPECT_EQ(groups[1].totalQuantity, 1.5);
    // Three requests share i1, yet its name is fetched once. The failed lookup of i2 is not
    // repeated either.
    EXPECT_EQ(server.requestsTo("GET", "/inventory-item/i1").size(), 1u);
    EXPECT_EQ(server.requestsTo("GET", "/inventory-item/i2").size(), 1u);
}

TEST_F(InventoryControllers, ARefusedListIsToldAndKeepsWhatItShowed) {
    server.seed("/inventory-request", {pendingTo("r1", nullptr, 1, "2024-03-07T09:00:00.000")});
    // The seeded request was made by b2, so the session has to be that business for it to show
    // among its own requests.
    session.businessId = u"b2"_qs;
    runCoroutine(requests.grid(&window));
    ASSERT_EQ(requests.requests.size(), 1u);

    // The count of 2 covers both loads below, since they post to the same path.
    server.script("POST", kRequestGrid, ScriptedResponse::json(500, {}), 2);
    runCoroutine(requests.grid(&window));
    runCoroutine(requests.fetchAndGroupIncoming(&window));
    // The failed reload must leave the earlier row in place; each of the two loads reports its own
    // message.
    EXPECT_EQ(requests.requests.size(), 1u);
    EXPECT_EQ(bars.messages(),
              (QStringList{u"Talepleriniz yüklenemedi."_qs, u"Gelen talepler yüklenemedi."_qs}));
    EXPECT_TRUE(bars.find(u"Talepleriniz yüklenemedi."_qs)->isError);
}

TEST_F(InventoryControllers, ApprovedRequestsOfAnUnknownBusinessAreGroupedUnderItsPlaceholder) {
    Json approved = pendingTo("r1", nullptr, 1, "2024-03-07T09:00:00.000");
    approved["status"] = "APPROVED";
    server.seed("/inventory-request", {approved});
    // The requesting business b2 cannot be resolved to a name, so its group gets a placeholder and
    // the request can still be shipped.
    runCoroutine(requests.fetchApprovedForShipping());
    ASSERT_EQ(requests.shippingGroups.size(), 1u);
    EXPECT_EQ(requests.shippingGroups.at(0).businessName, u"Bilinmeyen İşletme"_qs);
}

// A decision and what it must send ("" for nothing).
struct DecisionCase {
    const char* name;
    const char* status;
    std::optional<double> approvedQuantity;
    // Used for an approval when no approved quantity is set.
    std::optional<double> quantity;
    // The value decideRequest has to return: false when the status is not a decision.
    bool decided;
    const char* target;
};

std::ostream& operator<<(std::ostream& out, const DecisionCase& c) {
    return out << c.name;
}

class InventoryDecisions : public InventoryControllers,
                           public ::testing::WithParamInterface<DecisionCase> {};

TEST_P(InventoryDecisions, SendTheDecisionTheDialogMade) {
    const DecisionCase& c = GetParam();
    // Both endpoints are scripted, so a wrong choice is answered too and shows up in the target
    // comparison, not as an unrelated error.
    server.script("POST", "/inventory-request/r1/approve", ScriptedResponse::json(200, {{"id", "r1"}}));
    server.script("POST", "/inventory-request/r1/reject", ScriptedResponse::json(200, {{"id", "r1"}}));
    InventoryRequest request;
    request.id = u"r1"_qs;
    request.status = QString::fromUtf8(c.status);
    request.approvedQuantity = c.approvedQuantity;
    request.quantity = c.quantity;
    EXPECT_EQ(runCoroutine(requests.decideRequest(request)), c.decided);
    if (*c.target) {
        EXPECT_EQ(server.lastRequest().target, c.target);
    } else {
        EXPECT_EQ(server.requestCount(), 0u);
    }
}

// The approved quantity wins over the requested one, so 4 and 9 send 4.0. Without it the requested
// 9.0 is sent, and with neither 0.0. A rejection without a reason still sends the parameter, left
// empty.
INSTANTIATE_TEST_SUITE_P(
    Requests, InventoryDecisions,
    ::testing::Values(
        DecisionCase{"approved quantity", "APPROVED", 4, 9, true,
                     "/inventory-request/r1/approve?approvedQuantity=4.0"},
        DecisionCase{"requested quantity", "APPROVED", std::nullopt, 9, true,
                     "/inventory-request/r1/approve?approvedQuantity=9.0"},
        DecisionCase{"no quantity", "APPROVED", std::nullopt, std::nullopt, true,
                     "/inventory-request/r1/approve?approvedQuantity=0.0"},
        DecisionCase{"rejected without a reason", "REJECTED", std::nullopt, 1, true,
                     "/inventory-request/r1/reject?reason="},
        DecisionCase{"still pending", "PENDING", std::nullopt, 1, false, ""}));

TEST_F(InventoryControllers, TheLoadingFlagStaysWhileAnyLoadRuns) {
    server.script("POST", kRequestGrid, late(ScriptedResponse::json(200, Json::array())));
    auto held = requests.grid(&window);
    // Waits until the first load has really reached the server, so the two loads are certain to
    // overlap.
    ASSERT_TRUE(waitUntil([this] { return server.heldCount() == 1; }));
    runCoroutine(requests.fetchAndGroupIncoming(&window));
    // The second load has finished while the first is still held. A flag simply cleared at the end
    // of each load would already be false here.
    EXPECT_TRUE(requests.isLoading.get());
    server.releaseHeld();
    runCoroutine(std::move(held));
    EXPECT_FALSE(requests.isLoading.get());
}

TEST_F(InventoryControllers, AnOfflineRouteDeleteSaysWhetherTheBoxHeldTheRoute) {
    InventorySupplyRouteController routes;
    // The routes are written straight to the box, because with the server stopped the load can
    // only be answered from there.
    putStored(businessBox("inventory_supply_routes"),
              {{{"id", "r1"}, {"passive", false}}, {{"id", "r2"}, {"passive", false}}});
    server.stop();
    runCoroutine(routes.loadRoutes(&window));
    ASSERT_EQ(routes.records.size(), 2u);

    runCoroutine(routes.deleteRoute(&window, u"r1"_qs));
    // The box holds no such route, so the delete fails with an error message and leaves the list
    // alone.
    runCoroutine(routes.deleteRoute(&window, u"unknown"_qs));
    EXPECT_EQ(bars.messages(), (QStringList{u"Rota kaldırıldı."_qs, u"Rota kaldırılamadı."_qs}));
    EXPECT_TRUE(bars.find(u"Rota kaldırılamadı."_qs)->isError);
    ASSERT_EQ(routes.records.size(), 1u);
    EXPECT_EQ(routes.records.at(0).id, u"r2"_qs);
    // One command for two attempts: the delete of r1 is recorded for later sending, while the
    // unknown id adds nothing to the journal.
    ASSERT_EQ(commands(businessBox("sync_journal")).size(), 1u);
    EXPECT_EQ(commands(businessBox("sync_journal"))[0]->action(), "DELETE");
}

TEST_F(InventoryControllers, ARefusedRouteIsToldAndAnAcceptedOneReloadsTheList) {
    InventorySupplyRouteController routes;
    server.script("POST", "/inventory-supply-route",
                  ScriptedResponse::json(400, {{"message", "Rota zaten var"}}));
    EXPECT_FALSE(runCoroutine(routes.addRoute(&window, u"b1"_qs, u"b2"_qs)));
    EXPECT_EQ(bars.messages(), QStringList{u"Rota zaten var"_qs});
    // A refusal is final: the route is not queued to be sent again, unlike the delete made offline
    // in the previous test.
    EXPECT_TRUE(commands(businessBox("sync_journal")).empty());

    // The refusal was scripted once, so the same call now gets the server's normal answer and the
    // reloaded list holds the new route.
    EXPECT_TRUE(runCoroutine(routes.addRoute(&window, u"b1"_qs, u"b2"_qs)));
    ASSERT_EQ(routes.records.size(), 1u);
    // The caller passes only the two businesses; the corporation is filled in from the session.
    EXPECT_EQ(routes.records.at(0).corporationId, u"c1"_qs);
    EXPECT_EQ(routes.records.at(0).supplierBusinessId, u"b2"_qs);
}

}  // namespace
