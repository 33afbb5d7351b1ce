// The order controller against the test application server with real boxes:
// the list with its offline answer, and the writes that need the server
// (created first in the list and the box; cancelled and deleted in place;
// refused or unreachable: list, box and journal unchanged).

#include "controllers/sales/order_controller.h"

#include <QWidget>

#include <gtest/gtest.h>

#include "support/gtest_printers.h"
#include "support/offline_fixture.h"
#include "support/run_coroutine.h"
#include "support/snack_bar_log.h"

namespace {

// Builds the smallest order record these tests need and runs the order controller's list, save,
// cancel and delete against it. A test usually seeds the server and loads the list through
// `listOrders`, which gives the list and the box the same starting point. It then runs one or more
// writes and compares the ids listed, the ids stored, the journal and the messages shown on
// `window`. Unlike a customer save, an order write that cannot reach the server is expected to
// fail without leaving a journal command.
Json orderJson(const std::string& id, const std::string& status, const char* orderDate) {
    return Json{{"id", id},         {"businessId", "b1"},      {"passive", false},
                {"status", status}, {"orderDate", orderDate}, {"items", Json::array()}};
}

class OrderControllerTest : public OfflineFixture {
protected:
    void SetUp() override {
        signIn();
        // The controller calls get this window, and `bars()` reads the messages back from it, so
        // it is shown before any test body runs.
        window.resize(800, 600);
        window.show();
    }

    QString ordersBox() const { return businessBox("orders"); }
    QString journal() const { return businessBox("sync_journal"); }
    QStringList bars() { return snackBarLog(&window); }
    std::vector<QString> listedIds() const {
        std::vector<QString> ids;
        for (const Order& order : controller.orders().items()) {
            // An order without an id appears as an empty string, so it still counts in the
            // comparisons and `value_or` never reads an empty optional.
            ids.push_back(order.id.value_or(QString()));
        }
        return ids;
    }
    // Goes through `grid` and does not fill the list directly, because the offline and delete
    // tests also rely on the box having been filled. Call it before `server.stop()`.
    void listOrders(std::vector<Json> orders) {
        server.seed("/order", orders);
        runCoroutine(controller.grid(&window));
    }

    QWidget window;
    OrderService service;
    // `service` must stay declared before this member, which is constructed from it.
    OrderController controller{service};
};

TEST_F(OrderControllerTest, TheListIsTheNewestActiveOrdersOfTheBusinessAlsoOffline) {
    listOrders({orderJson("o1", "RESERVED", "2024-03-01T10:00:00"),
                orderJson("o2", "PENDING", "2024-03-05T10:00:00"),
                orderJson("o3", "CANCELLED", "2024-03-03T10:00:00")});
    EXPECT_EQ(server.lastRequest().json(), Json::parse(R"({"filters":[
        {"propertyName":"passive","filterType":"equal","filterValue":[false]},
        {"propertyName":"businessId","filterType":"equal","filterValue":["b1"]}],
        "page":0,"pageSize":200,"sortField":"orderDate","sortOrder":-1})"));
    // Newest first by `orderDate`: 5 March (o2), 3 March (o3), 1 March (o1). The cancelled o3
    // stays, since the filter looks at `passive` and not at the status.
    EXPECT_EQ(listedIds(), (std::vector<QString>{u"o2"_qs, u"o3"_qs, u"o1"_qs}));

    server.stop();
    // Without emptying the list, the ids checked below could simply be left over from the first
    // load.
    controller.records.clear();
    runCoroutine(controller.grid(&window));
    EXPECT_EQ(listedIds(), (std::vector<QString>{u"o2"_qs, u"o3"_qs, u"o1"_qs}));
}

TEST_F(OrderControllerTest, ACreatedOrderComesFirstInTheListAndTheBox) {
    listOrders({orderJson("o1", "RESERVED", "2024-03-01T10:00:00")});
    const Json answer = orderJson("o9", "RESERVED", "2024-03-09T10:00:00");
    server.script("POST", "/order", ScriptedResponse::json(200, answer));
    Order made = Order::create({.id = u"o9"_qs});
    const auto saved = runCoroutine(controller.saveRecord(&window, made));
    ASSERT_TRUE(saved);
    // The order was created without a status, so RESERVED can only come from the server's answer.
    EXPECT_EQ(saved->status, u"RESERVED"_qs);
    const Json sent = server.requestsTo("POST", "/order").at(0).json();
    EXPECT_EQ(sent["id"], "o9");
    EXPECT_EQ(sent["corporationId"], "c1");
    EXPECT_EQ(sent["businessId"], "b1");
    EXPECT_EQ(listedIds(), (std::vector<QString>{u"o9"_qs, u"o1"_qs}));
    const auto stored = storedIds(ordersBox());
    // Checks only that o9 is stored; its position among the stored ids is not tested here.
    EXPECT_NE(std::find(stored.begin(), stored.end(), "o9"), stored.end());
    EXPECT_TRUE(commands(journal()).empty());
}

TEST_F(OrderControllerTest, CancelAndDeleteChangeTheListedOrderAndSayWhatHappened) {
    listOrders({orderJson("o1", "RESERVED", "2024-03-01T10:00:00"),
                orderJson("o2", "CANCELLED", "2024-03-02T10:00:00")});
    server.script("POST", "/order/o1/cancel",
                  ScriptedResponse::json(200, orderJson("o1", "CANCELLED", "2024-03-01T10:00:00")));
    EXPECT_TRUE(runCoroutine(controller.cancelOrder(&window, u"o1"_qs)));
    EXPECT_TRUE(server.requestsTo("POST", "/order/o1/cancel").at(0).body.empty());
    // o1 is the older of the two, so it sits at index 1, and cancelling must change it there
    // without moving it.
    EXPECT_EQ(controller.orders().at(1).status, u"CANCELLED"_qs);
    EXPECT_EQ(bars(), QStringList{u"Sipariş iptal edildi."_qs});

    EXPECT_TRUE(runCoroutine(controller.deleteRecord(&window, u"o2"_qs)));
    EXPECT_EQ(listedIds(), (std::vector<QString>{u"o1"_qs}));
    EXPECT_EQ(storedIds(ordersBox()), std::vector<std::string>{"o1"});
    EXPECT_EQ(bars().last(), u"Sipariş silindi."_qs);
}

// One way for all three writes to fail, with the message expected last. `name` becomes part of the
// test's name, so it may hold only letters, digits and underscores.
struct OrderFailureCase {
    const char* name;
    bool reachable;
    QString bar;
};

class OrderWriteFailures : public OrderControllerTest,
                           public ::testing::WithParamInterface<OrderFailureCase> {};

TEST_P(OrderWriteFailures, LeaveListBoxAndJournalAsTheyWere) {
    listOrders({orderJson("o1", "RESERVED", "2024-03-01T10:00:00")});
    const auto storedBefore = storedIds(ordersBox());
    if (GetParam().reachable) {
        for (const char* method : {"POST", "DELETE"}) {
            for (const char* path : {"/order", "/order/o1/cancel", "/order/o1"}) {
                server.script(method, path,
                              ScriptedResponse::json(409, Json{{"message", "Stok ayrılamadı."}}));
            }
        }
    } else {
        server.stop();
    }
    EXPECT_FALSE(runCoroutine(controller.saveRecord(&window, Order::create({}))));
    EXPECT_FALSE(runCoroutine(controller.cancelOrder(&window, u"o1"_qs)));
    EXPECT_FALSE(runCoroutine(controller.deleteRecord(&window, u"o1"_qs)));
    EXPECT_EQ(listedIds(), std::vector<QString>{u"o1"_qs});
    EXPECT_EQ(controller.orders().at(0).status, u"RESERVED"_qs);
    // Compared with a snapshot taken after loading, so the check covers whatever the load itself
    // had stored.
    EXPECT_EQ(storedIds(ordersBox()), storedBefore);
    EXPECT_TRUE(commands(journal()).empty());
    // The delete runs last, so this is its message: the server's own text when refused, the
    // delete's own failure text when unreachable. The leading "!" appears on the failure messages
    // expected here and not on the success ones.
    EXPECT_EQ(bars().last(), GetParam().bar);
}

INSTANTIATE_TEST_SUITE_P(
    Ways, OrderWriteFailures,
    ::testing::Values(OrderFailureCase{"Refused", true, u"!Stok ayrılamadı."_qs},
                      OrderFailureCase{"Unreachable", false, u"!Sipariş silinemedi."_qs}),
    [](const auto& row) { return std::string(row.param.name); });

}  // namespace
