// The customer controller against the test application server with real
// boxes: its list request and how its writes keep the shared list in step.

#include "controllers/sales/customer_controller.h"

#include <gtest/gtest.h>

#include "support/gtest_printers.h"
#include "support/offline_fixture.h"
#include "support/run_coroutine.h"
#include "util/http/api_exception.h"

namespace {

// Drives the customer controller's coroutines to their end and then compares what the server
// received, what the list in memory holds, and what the journal and the customers box store. Each
// test starts signed in, which is where the "b1" and "c1" in the expected requests come from.
// Answers come either from records seeded into the server or from a response scripted for one
// method and path. The write tests separate three outcomes: refused, answered too late, and
// accepted.
class CustomerControllerTest : public OfflineFixture {
protected:
    void SetUp() override { signIn(); }

    QString customersBox() const { return businessBox("customers"); }
    QString journal() const { return businessBox("sync_journal"); }

    CustomerService service;
    // Takes `service` by name, so `service` has to stay declared above it: members are constructed
    // in declaration order.
    CustomerController controller{service};
};

TEST_F(CustomerControllerTest, TheListAsksForTheSelectedBusinesssActiveCustomersByName) {
    runCoroutine(controller.grid(nullptr));
    EXPECT_EQ(server.lastRequest().target, "/customer/grid");
    EXPECT_EQ(server.lastRequest().json(), Json::parse(R"({"filters":[
        {"propertyName":"passive","filterType":"equal","filterValue":[false]},
        {"propertyName":"businessId","filterType":"equal","filterValue":["b1"]}],
        "page":0,"pageSize":200,"sortField":"name","sortOrder":1})"));
}

TEST_F(CustomerControllerTest, EnsureLoadedAsksOnlyWhileTheListIsEmpty) {
    server.seed("/customer", {Json{{"id", "c1"}, {"businessId", "b1"}, {"passive", false},
                                   {"name", "Ali"}}});
    EXPECT_EQ(runCoroutine(controller.ensureLoaded(nullptr)).size(), 1u);
    EXPECT_EQ(runCoroutine(controller.ensureLoaded(nullptr)).size(), 1u);
    // Two calls but one request: the second was answered from the row that the first had put in
    // the list.
    EXPECT_EQ(server.requestsTo("POST", "/customer/grid").size(), 1u);
}

TEST_F(CustomerControllerTest, ARefusedSaveRaisesTheServersMessageAndChangesNothing) {
    server.script("POST", "/customer", ScriptedResponse::json(409, Json{{"message", "X"}}));
    try {
        runCoroutine(controller.saveRecord(Customer::create({.name = u"Ali"_qs})));
        // Reached only if the save returns normally. It records a failure without leaving the
        // test, so the checks after the catch still run.
        ADD_FAILURE() << "expected an ApiException";
    } catch (const ApiException& error) {
        EXPECT_EQ(error.statusCode(), 409);
        EXPECT_EQ(error.message(), "X");
    }
    EXPECT_TRUE(controller.customers().isEmpty());
    // A refusal is an answer, so nothing is queued for later. Compare the late answer in the next
    // test, which does leave a command.
    EXPECT_TRUE(commands(journal()).empty());
    EXPECT_TRUE(storedIds(customersBox()).empty());
}

TEST_F(CustomerControllerTest, ASaveAnsweredLateIsJournaledListedAndThenReplacedInTheBox) {
    // The short write deadline holds while `quick` is in scope, and makes the save give up before
    // the held answer is released.
    ScopedTimeouts quick(Timeouts{.entityWrite = kShortDeadline});
    const Json fromServer{{"id", "srv-1"}, {"businessId", "b1"}, {"passive", false},
                          {"name", "Ali (sunucu)"}};
    server.script("POST", "/customer", late(ScriptedResponse::json(200, fromServer)));
    // Passive on purpose: the request is expected to carry false, which shows that the save sets
    // the flag itself. Corporation and business are left out here and must also be filled in.
    const Customer made = Customer::create({.name = u"Ali"_qs, .passive = true});
    const auto saved = runCoroutine(controller.saveRecord(made));
    ASSERT_TRUE(saved);
    // The local id, not "srv-1", so the result cannot have come from the server's answer.
    EXPECT_EQ(saved->id, made.id);
    // The write gave up waiting; the request may still be on its way.
    ASSERT_TRUE(waitUntil([this] { return server.heldCount() == 1; }));
    const Json sent = server.requestsTo("POST", "/customer").at(0).json();
    EXPECT_EQ(sent["passive"], false);
    EXPECT_EQ(sent["corporationId"], "c1");
    EXPECT_EQ(sent["businessId"], "b1");
    ASSERT_EQ(controller.customers().size(), 1u);
    EXPECT_EQ(controller.customers().at(0).id, made.id);
    const auto queued = commands(journal());
    ASSERT_EQ(queued.size(), 1u);
    EXPECT_EQ(queued[0]->id(), *made.id);
    EXPECT_EQ(queued[0]->entityType(), "Customer");
    EXPECT_EQ(queued[0]->action(), "CREATE");
    EXPECT_EQ(storedIds(customersBox()), std::vector<std::string>{made.id->toStdString()});

    // Releases the held answer. Its arrival must clear the queued CREATE and swap the local id in
    // the box for "srv-1", leaving one record and not two.
    answerLate();
    EXPECT_TRUE(commands(journal()).empty());
    EXPECT_EQ(storedIds(customersBox()), std::vector<std::string>{"srv-1"});
    // The list keeps the local record until the next load.
    EXPECT_EQ(controller.customers().at(0).id, made.id);
}

TEST_F(CustomerControllerTest, AnUpdateReplacesTheListedCustomerAndADeleteDropsIt) {
    const Json ali{{"id", "c1"}, {"businessId", "b1"}, {"passive", false}, {"name", "Ali"}};
    const Json can{{"id", "c2"}, {"businessId", "b1"}, {"passive", false}, {"name", "Can"}};
    server.seed("/customer", {ali, can});
    runCoroutine(controller.grid(nullptr));

    Customer renamed = Customer::fromJson(ali);
    renamed.name = u"Ali Veli"_qs;
    // As with a create, a passive record must still go out as active.
    renamed.passive = true;
    runCoroutine(controller.updateRecord(renamed));
    EXPECT_EQ(server.requestsTo("PUT", "/customer").at(0).json()["passive"], false);
    ASSERT_EQ(controller.customers().size(), 2u);
    // The list is sorted by name, so Ali is at index 0 before Can, and the renamed record is
    // expected in that same place.
    EXPECT_EQ(controller.customers().at(0).name, u"Ali Veli"_qs);

    runCoroutine(controller.deleteRecord("c1"));
    ASSERT_EQ(controller.customers().size(), 1u);
    EXPECT_EQ(controller.customers().at(0).id, u"c2"_qs);

    // Out of reach and not in the box: nothing deleted, the row stays.
    server.stop();
    EXPECT_FALSE(runCoroutine(controller.deleteRecord("c-unknown")));
    EXPECT_EQ(controller.customers().size(), 1u);
    EXPECT_TRUE(commands(journal()).empty());
}

}  // namespace
