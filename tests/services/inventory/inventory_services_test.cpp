// The stock item, supply-route and material-request services against the test
// server with real boxes.

#include <gtest/gtest.h>

#include "services/inventory/inventory_item_service.h"
#include "services/inventory/inventory_request_service.h"
#include "services/inventory/inventory_supply_route_service.h"
#include "support/gtest_printers.h"
#include "support/offline_fixture.h"
#include "support/run_coroutine.h"
#include "util/clock.h"
#include "util/http/api_exception.h"

namespace {

// The services are constructed before SetUp signs in, so they have to look up the session when
// they are called and not when they are built.
class InventoryServices : public OfflineFixture {
protected:
    void SetUp() override { signIn(); }

    QString journal() const { return businessBox("sync_journal"); }

    // Holds the time at 7 March 2024, 10:00 local. It is declared before scopedClock, so it is
    // destroyed after the override that refers to it.
    ManualClock clock{DateTime::local(2024, 3, 7, 10).microsecondsSinceEpoch()};
    ScopedClock scopedClock{clock};
    InventoryItemService items;
    InventorySupplyRouteService routes;
    InventoryRequestService requests;
};

// The first page of up to 100 records that are not passive, without a sort order: wide enough to
// hold all the rows these tests set up.
RequestGrid allRows() {
    return {.filters = std::vector<FilterParam>{FilterParam::notPassive()}, .page = 0,
            .pageSize = 100, .sortField = std::nullopt, .sortOrder = std::nullopt};
}

// The path of a slow create: the caller gets its own record at the deadline, a journal entry keeps
// the write, and the late answer then settles both the journal and the box.
TEST_F(InventoryServices, AnItemCreateAnsweredAfterTheDeadlineIsJournaledThenReconciled) {
    // Shortens the entity write deadline for this test, so the wait for the held-back answer is
    // brief.
    ScopedTimeouts quick(Timeouts{.entityWrite = kShortDeadline});
    server.script("POST", "/inventory-item",
                  late(ScriptedResponse::json(200, {{"id", "srv-1"}, {"name", "Un"}})));
    const InventoryItem item = InventoryItem::create({.name = u"Un"_qs});
    const auto saved = runCoroutine(items.post(item));
    ASSERT_TRUE(saved);
    // No answer has come yet, so the saved record still bears the id that create() gave it on the
    // client.
    EXPECT_EQ(saved->id, item.id);
    const auto queued = commands(journal());
    ASSERT_EQ(queued.size(), 1u);
    EXPECT_EQ(queued[0]->entityType(), "InventoryItem");
    EXPECT_EQ(queued[0]->action(), "CREATE");
    EXPECT_TRUE(stored(businessBox("inventory_items"), *item.id));

    answerLate();
    EXPECT_TRUE(commands(journal()).empty());
    // Exactly one record remains, now under the server's id; a leftover under the client's id
    // would show the item twice.
    EXPECT_EQ(storedIds(businessBox("inventory_items")), std::vector<std::string>{"srv-1"});
}

TEST_F(InventoryServices, TheReservationComesFromTheServerOnlyAndA500AnswersFromTheBox) {
    server.seed("/inventory-item", {{{"id", "i1"}, {"name", "Un"}, {"passive", false},
                                     {"reservedQuantity", 3}, {"currentQuantity", 10}}});
    // This successful grid also fills the box that the second grid falls back on.
    const auto served = runCoroutine(items.grid(allRows()));
    ASSERT_EQ(served.size(), 1u);
    EXPECT_EQ(served[0].reservedQuantity, 3.0);

    server.script("POST", "/inventory-item/grid", ScriptedResponse::json(500, {}));
    const auto boxed = runCoroutine(items.grid(allRows()));
    ASSERT_EQ(boxed.size(), 1u);
    EXPECT_EQ(boxed[0].currentQuantity, 10.0);
    // The box keeps the stock on hand but not the reservation, so a boxed item says "unknown" and
    // not an outdated 3.
    EXPECT_EQ(boxed[0].reservedQuantity, std::nullopt);
}

TEST_F(InventoryServices, MovementsAreReadInOrderAndARefusalCarriesTheServersMessage) {
    // The script matches the decoded path, with a real blank in the id. The first movement has a
    // null reference and no creation time, and both must be accepted.
    server.script("GET", "/inventory-item/i 1/movements",
                  ScriptedResponse::json(200, Json::parse(R"([
                      {"type": "OUT", "quantity": 2, "balanceAfter": 8, "referenceId": null},
                      {"type": "IN", "quantity": 10, "balanceAfter": 10,
                       "createTime": [2024, 3, 1, 9, 0]}])")));
    const auto moves = runCoroutine(items.movements(u"i 1"_qs));
    ASSERT_EQ(moves.size(), 2u);
    EXPECT_TRUE(moves[0].isDecrease());
    // The list form [2024, 3, 1, 9, 0] is read as local time, 1 March at 9:00.
    EXPECT_EQ(moves[1].createTime, DateTime::local(2024, 3, 1, 9));
    // In the path a blank becomes %20, and a caller who names no limit gets 100.
    EXPECT_EQ(server.lastRequest().target, "/inventory-item/i%201/movements?limit=100");

    server.script("GET", "/inventory-item/x/movements",
                  ScriptedResponse::json(404, {{"message", "Yok"}}));
    try {
        runCoroutine(items.movements(u"x"_qs));
        FAIL() << "a 404 must raise";
    } catch (const ApiException& refused) {
        EXPECT_EQ(refused.statusCode(), 404);
        EXPECT_EQ(refused.message(), "Yok");
    }
    // Reading, even when refused, leaves nothing in the journal, which is for writes.
    EXPECT_TRUE(commands(journal()).empty());
}

TEST_F(InventoryServices, AnOfflineItemDeleteOfAnUnknownIdAnswersNothingAndJournalsNothing) {
    server.stop();
    // With no connection and no such item in the box there is nothing to delete, so no command is
    // queued for later either.
    EXPECT_EQ(runCoroutine(items.deleteById(u"nope"_qs)), std::nullopt);
    EXPECT_TRUE(commands(journal()).empty());
}

// One row with a date in list form costs the whole server answer, not just that row: the grid
// falls back to the box, and the readable "good" row is neither shown nor stored.
TEST_F(InventoryServices, ARouteGridWithADateInListFormAnswersFromTheBox) {
    putStored(businessBox("inventory_supply_routes"),
              {{{"id", "boxed"}, {"passive", false}, {"requesterBusinessId", "b1"}}});
    server.seed("/inventory-supply-route",
                {{{"id", "good"}, {"passive", false}},
                 {{"id", "listed"}, {"passive", false}, {"createTime", {2024, 3, 1, 9, 0}}}});
    const auto answer = runCoroutine(routes.gridAnswer(allRows()));
    EXPECT_FALSE(answer.fromServer);
    ASSERT_EQ(answer.records.size(), 1u);
    EXPECT_EQ(answer.records[0].id, u"boxed"_qs);
    EXPECT_FALSE(stored(businessBox("inventory_supply_routes"), u"good"_qs));
}

// Offline writes take effect in the box at once and wait in the journal for the server.
TEST_F(InventoryServices, RouteWritesOfflineAreJournaledAndDeleteAnswersAFlag) {
    server.stop();
    const InventorySupplyRoute route = InventorySupplyRoute::create(u"c1"_qs, u"b1"_qs, u"b2"_qs);
    const auto saved = runCoroutine(routes.save(route));
    ASSERT_TRUE(saved);
    EXPECT_EQ(saved->id, route.id);
    EXPECT_TRUE(stored(businessBox("inventory_supply_routes"), *route.id));

    EXPECT_TRUE(runCoroutine(routes.remove(*route.id)));
    // The unknown id answers false and adds no command, which is why the journal below holds two
    // entries and not three.
    EXPECT_FALSE(runCoroutine(routes.remove(u"unknown"_qs)));
    std::vector<std::string> actions;
    for (const auto& command : commands(journal())) {
        EXPECT_EQ(command->entityType(), "InventorySupplyRoute");
        actions.push_back(command->action().toStdString());
    }
    // The delete does not cancel the create queued before it: both commands stay, in the order
    // they were made.
    EXPECT_EQ(actions, (std::vector<std::string>{"CREATE", "DELETE"}));
    EXPECT_TRUE(storedIds(businessBox("inventory_supply_routes")).empty());
}

TEST_F(InventoryServices, ARouteDeleteAnsweredWithAnEmptyBodyIsDone) {
    server.script("DELETE", "/inventory-supply-route/r1", ScriptedResponse::text(200, ""));
    // The status decides: a 200 counts as done although the empty body holds no JSON to read.
    EXPECT_TRUE(runCoroutine(routes.remove(u"r1"_qs)));
}

// A transition and the request target it must send.
struct TransitionCase {
    const char* name;
    // These lambdas are not coroutines; they hand on the service's own task, so the test can check
    // the request it yields.
    std::function<QCoro::Task<InventoryRequest>(InventoryRequestService&)> call;
    const char* path;
    const char* target;
};

std::ostream& operator<<(std::ostream& out, const TransitionCase& c) {
    return out << c.name;
}

class InventoryTransitions : public InventoryServices,
                             public ::testing::WithParamInterface<TransitionCase> {};

TEST_P(InventoryTransitions, SendTheirQueryFormEncodedWithTheIdAsASegment) {
    const TransitionCase& c = GetParam();
    // "X" is no status the test expects to have a meaning; it shows that the answered text is
    // taken over as it comes.
    server.script("POST", c.path, ScriptedResponse::json(200, {{"id", "r 1"}, {"status", "X"}}));
    const InventoryRequest changed = runCoroutine(c.call(requests));
    EXPECT_EQ(changed.status, u"X"_qs);
    const RecordedRequest sent = server.lastRequest();
    EXPECT_EQ(sent.method, "POST");
    EXPECT_EQ(sent.target, c.target);
    // A transition is a POST whose values all travel in the query, so nothing may be sent as a
    // body.
    EXPECT_TRUE(sent.body.empty());
}

INSTANTIATE_TEST_SUITE_P(
    Requests, InventoryTransitions,
    ::testing::Values(
        TransitionCase{"approve with a note",
                       [](InventoryRequestService& s) {
                           // The whole number 12 is written as 12.0. The note is trimmed, then
                           // form-encoded: " a b&c " becomes a+b%26c, where the blank is a plus,
                           // unlike the %20 in the path.
                           return s.approve(u"r 1"_qs, u" a b&c "_qs, 12);
                       },
                       "/inventory-request/r 1/approve",
                       "/inventory-request/r%201/approve?approvedQuantity=12.0&note=a+b%26c"},
        TransitionCase{"approve with a blank note",
                       [](InventoryRequestService& s) {
                           // Nothing is left of a blank note after trimming, so the parameter is
                           // dropped and not sent empty.
                           return s.approve(u"r 1"_qs, u"   "_qs, 2.5);
                       },
                       "/inventory-request/r 1/approve",
                       "/inventory-request/r%201/approve?approvedQuantity=2.5"},
        TransitionCase{"reject with an empty reason",
                       [](InventoryRequestService& s) { return s.reject(u"r 1"_qs, QString()); },
                       "/inventory-request/r 1/reject", "/inventory-request/r%201/reject?reason="},
        TransitionCase{"reject keeps the reason's blanks",
                       [](InventoryRequestService& s) {
                           // Unlike a note, a reason is sent untrimmed, and even when empty: both
                           // outer blanks become a plus, and ç becomes its two UTF-8 bytes C3 A7.
                           return s.reject(u"r 1"_qs, u" geç "_qs);
                       },
                       "/inventory-request/r 1/reject",
                       "/inventory-request/r%201/reject?reason=+ge%C3%A7+"},
        TransitionCase{"receive with a back-order",
                       [](InventoryRequestService& s) {
                           // The query has an order of its own, quantity first, whatever the order
                           // of the arguments.
                           return s.receive(u"r 1"_qs, true, u"eksik"_qs, 0.5);
                       },
                       "/inventory-request/r 1/receive",
                       "/inventory-request/r%201/receive?receivedQuantity=0.5&createBackOrder=true&note=eksik"},
        TransitionCase{"ship", [](InventoryRequestService& s) { return s.ship(u"r 1"_qs); },
                       "/inventory-request/r 1/ship", "/inventory-request/r%201/ship"},
        TransitionCase{"revert", [](InventoryRequestService& s) { return s.revert(u"r 1"_qs); },
                       "/inventory-request/r 1/revert", "/inventory-request/r%201/revert"},
        TransitionCase{"cancel", [](InventoryRequestService& s) { return s.cancel(u"r 1"_qs); },
                       "/inventory-request/r 1/cancel", "/inventory-request/r%201/cancel"}));

// A grid answer of one request whose body is `length` characters long, its
// padding made of `pad` (one character, perhaps of two bytes).
const std::string kListHead = R"([{"id":"r1","quantity":5,"aiComment":")";
const std::string kListTail = R"("}])";

// Head and tail take 38 + 3 characters, so a length of 5000 gets 4959 pads. The loop counts pads,
// not bytes: with the two-byte "ş" the same length makes a body of 9959 bytes.
std::string requestListOfLength(size_t length, const char* pad) {
    std::string body = kListHead;
    for (size_t i = kListHead.size() + kListTail.size(); i < length; ++i) {
        body += pad;
    }
    return body + kListTail;
}

// Pins the limit on both sides: 5000 characters are still decoded in place, 5001 go to a worker.
// The "ş" body has 9959 bytes yet stays in place, so characters are what is counted.
TEST_F(InventoryServices, LongGridAnswersAreDecodedOnAWorkerWithTheSameResult) {
    for (const auto& [length, pad, onWorker] :
         std::vector<std::tuple<size_t, const char*, bool>>{
             {5000, "a", false}, {5001, "a", true}, {5000, "ş", false}}) {
        const std::string body = requestListOfLength(length, pad);
        EXPECT_EQ(InventoryRequestService::decodesOnWorker(QByteArray::fromStdString(body)),
                  onWorker)
            << length << pad;
        server.script("POST", "/inventory-request/grid",
                      ScriptedResponse::text(200, body, "application/json"));
        const auto read = runCoroutine(requests.grid(allRows()));
        ASSERT_EQ(read.size(), 1u);
        EXPECT_EQ(read[0].quantity, 5.0);
        // The comment must come back whole, 4959 or 4960 characters long. QString counts "ş" as
        // one, so the same sum holds for either padding.
        EXPECT_EQ(read[0].aiComment->size(), static_cast<qsizetype>(length - kListHead.size() - kListTail.size()));
    }
}

TEST_F(InventoryServices, ARefusedRequestGridIsAnEmptyListThatStillTellsTheRefusal) {
    // Scripted for two uses, one for each of the grid calls below.
    server.script("POST", "/inventory-request/grid", ScriptedResponse::json(500, {}), 2);
    EXPECT_TRUE(runCoroutine(requests.grid(allRows())).empty());
    // grid() turns the refusal into an empty list; a caller who must tell "no requests" from
    // "refused" needs gridResult().
    const auto result = runCoroutine(requests.gridResult(allRows()));
    EXPECT_TRUE(result.requests.empty());
    ASSERT_TRUE(result.refusal);
    EXPECT_EQ(result.refusal->statusCode(), 500);
}

// Requests differ from items and routes here: their writes are not queued in the journal, so a
// refusal has to reach the caller as an exception.
TEST_F(InventoryServices, RequestWritesNeedASignedInUserAndRaiseARefusal) {
    InventoryRequest request = InventoryRequest::create({.quantity = 1.0});
    session.username.reset();
    EXPECT_EQ(runCoroutine(requests.create(request)), std::nullopt);
    EXPECT_EQ(runCoroutine(requests.put(request)), std::nullopt);
    // Without a user name the calls give up before anything is sent, so no request is counted.
    EXPECT_EQ(server.requestCount(), 0u);

    // The same service object works again once the name is back, so the name is looked up at each
    // call.
    session.username = u"ayse"_qs;
    server.script("PUT", "/inventory-request", ScriptedResponse::json(409, {{"message", "Onaylı"}}));
    try {
        runCoroutine(requests.put(request));
        FAIL() << "a refusal must raise";
    } catch (const ApiException& refused) {
        EXPECT_EQ(refused.statusCode(), 409);
        EXPECT_EQ(refused.message(), "Onaylı");
    }
    const auto created = runCoroutine(requests.create(request));
    ASSERT_TRUE(created);
    EXPECT_EQ(server.lastRequest().json()["quantity"], 1.0);
    EXPECT_TRUE(commands(journal()).empty());
}

}  // namespace
