// The agency's controllers against the test application server: their
// resources and sorts, the name lookup, the renewal change and registration.

#include "controllers/insurance/insurance_controllers.h"

#include <gtest/gtest.h>

#include <functional>

#include "support/gtest_printers.h"
#include "support/insurance_registered.h"
#include "support/offline_fixture.h"
#include "support/run_coroutine.h"
#include "util/http/api_exception.h"

namespace {

// Reaches the insurance controllers through InsuranceRegistered instead of constructing them, so
// the tests use the instances that registration provides. List loading runs from a table in which
// each case pairs a load function with the grid path, box and sort it must lead to. The other
// tests cover behaviour beyond listing: a name lookup that reads only rows already loaded,
// registration that can be repeated, and a renewal that swaps one row for the server's answer.
class InsuranceControllersTest : public OfflineFixture {
protected:
    void SetUp() override { signIn(); }

    InsuranceRegistered registered;
};

// One controller's list and what loading it must ask for and store. The grid path has to end in
// "/grid", because the test cuts that ending off to find the collection to seed.
struct InsuranceListCase {
    const char* name;
    // Takes the registered set as an argument, so the lambdas need no captures, which a coroutine
    // could outlive. The set is held by reference and must last until the task ends; the fixture
    // owns it for the whole test.
    std::function<QCoro::Task<>(const InsuranceRegistered&)> load;
    const char* grid;
    const char* box;
    const char* sortField;
    int sortOrder;
};

// GoogleTest prints a parameter through this operator; without it a failing case would be reported
// as raw bytes.
std::ostream& operator<<(std::ostream& out, const InsuranceListCase& c) {
    return out << c.name;
}

class InsuranceControllerLists : public InsuranceControllersTest,
                                 public ::testing::WithParamInterface<InsuranceListCase> {};

TEST_P(InsuranceControllerLists, AskTheirResourceInTheirOrderAndBoxTheAnswer) {
    const InsuranceListCase& c = GetParam();
    // Drops the five characters of "/grid": "/insurance-account/grid" gives "/insurance-account",
    // the collection the rows are seeded under.
    const std::string collection = std::string(c.grid).substr(0, std::string(c.grid).size() - 5);
    server.seed(collection, {{{"id", "r1"}, {"businessId", "b1"}, {"passive", false}}});
    runCoroutine(c.load(registered));
    const auto asked = server.requestsTo("POST", c.grid);
    // Stops the test unless there was exactly one request, since asked[0] is read next and a
    // repeated load would also be wrong.
    ASSERT_EQ(asked.size(), 1u);
    EXPECT_EQ(asked[0].json()["sortField"], c.sortField);
    EXPECT_EQ(asked[0].json()["sortOrder"], c.sortOrder);
    EXPECT_EQ(asked[0].json()["pageSize"], 500);
    EXPECT_EQ(storedIds(businessBox(c.box)), std::vector<std::string>{"r1"});
}

// No name generator is passed, so the cases are numbered from 0 in table order and a failure is
// recognised by the name printed with it.
INSTANTIATE_TEST_SUITE_P(
    Records, InsuranceControllerLists,
    ::testing::Values(
        InsuranceListCase{"accounts",
                          [](const InsuranceRegistered& r) -> QCoro::Task<> {
                              // Awaiting inside a lambda that returns a plain task gives each case
                              // the same signature, whatever ensureLoaded() itself yields.
                              co_await r.accounts().ensureLoaded();
                          },
                          "/insurance-account/grid", "insurance_accounts", "name", 1},
        InsuranceListCase{"policies",
                          [](const InsuranceRegistered& r) -> QCoro::Task<> {
                              co_await r.policies().ensureLoaded();
                          },
                          "/insurance-policy/grid", "insurance_policies", "dueDate", 1},
        InsuranceListCase{"cheques",
                          [](const InsuranceRegistered& r) -> QCoro::Task<> {
                              co_await r.cheques().ensureLoaded();
                          },
                          "/insurance-cheque/grid", "insurance_cheques", "dueDate", 1},
        InsuranceListCase{"bank_accounts",
                          [](const InsuranceRegistered& r) -> QCoro::Task<> {
                              co_await r.bankAccounts().ensureLoaded();
                          },
                          "/insurance-bank-account/grid", "insurance_bank_accounts", "bankName", 1},
        InsuranceListCase{"transactions_newest_first",
                          [](const InsuranceRegistered& r) -> QCoro::Task<> {
                              // The one descending sort in the table: -1 on transactionDate.
                              co_await r.transactions().ensureLoaded();
                          },
                          "/insurance-transaction/grid", "insurance_transactions",
                          "transactionDate", -1}));

TEST_F(InsuranceControllersTest, NamesAListedAccountAndADashForAnyOther) {
    InsuranceAccountController& accounts = registered.accounts();
    EXPECT_EQ(accounts.nameOf(u"a1"_qs), u"-"_qs);  // before any load, and it does not load
    // Looking up a name must not start a load, so no grid request may have been made yet.
    EXPECT_EQ(server.requestsTo("POST", "/insurance-account/grid").size(), 0u);
    server.seed("/insurance-account",
                {{{"id", "a1"}, {"businessId", "b1"}, {"passive", false}, {"name", "Ayşe"}},
                 {{"id", "a2"}, {"businessId", "b1"}, {"passive", false}}});
    runCoroutine(accounts.ensureLoaded());
    EXPECT_EQ(accounts.nameOf(u"a1"_qs), u"Ayşe"_qs);
    // The dash stands for a listed account without a name, an id that is not listed and no id at
    // all, so a caller cannot tell these apart.
    EXPECT_EQ(accounts.nameOf(u"a2"_qs), u"-"_qs);
    EXPECT_EQ(accounts.nameOf(u"a9"_qs), u"-"_qs);
    EXPECT_EQ(accounts.nameOf(std::nullopt), u"-"_qs);
}

TEST_F(InsuranceControllersTest, RegisteringAgainMakesNoSecondSet) {
    // Addresses are compared, not contents: a second registration must keep the same objects, so
    // that references handed out earlier stay valid.
    InsuranceAccountController* accounts = &registered.accounts();
    InsuranceTransactionController* transactions = &registered.transactions();
    registerInsuranceControllers();
    EXPECT_EQ(&registered.accounts(), accounts);
    EXPECT_EQ(&registered.transactions(), transactions);
}

TEST_F(InsuranceControllersTest, PutsTheRenewedPolicyInPlaceAndKeepsTheListOnARefusal) {
    InsurancePolicyController& policies = registered.policies();
    server.seed("/insurance-policy",
                {{{"id", "p1"},
                  {"businessId", "b1"},
                  {"passive", false},
                  {"policyNo", "K-1"},
                  {"renewalStatus", "BEKLIYOR"}},
                 {{"id", "p2"}, {"businessId", "b1"}, {"passive", false}, {"policyNo", "K-2"}}});
    runCoroutine(policies.ensureLoaded());
    // Copied out of the list, because the row at this position is about to be replaced by the
    // server's answer.
    const InsurancePolicy first = policies.items().items()[0];

    // The answer leaves out businessId and passive, yet the policy must keep its place in the
    // list: the row is swapped without the list's filters dropping it.
    server.script("PUT", "/insurance-policy/p1/renewal",
                  ScriptedResponse::json(
                      200, {{"id", "p1"}, {"policyNo", "K-1"}, {"renewalStatus", "KESILDI"}}));
    const InsurancePolicy renewed = runCoroutine(policies.setRenewal(first, "KESILDI"));
    EXPECT_TRUE(renewed.isRenewed());
    ASSERT_EQ(policies.items().items().size(), 2u);
    EXPECT_TRUE(policies.items().items()[0].isRenewed());
    // Unlike the path compared in other tests, target includes the query string, which is where
    // the new status is sent.
    EXPECT_EQ(server.lastRequest().target, "/insurance-policy/p1/renewal?status=KESILDI");

    server.script("PUT", "/insurance-policy/p2/renewal",
                  ScriptedResponse::json(404, Json::object()));
    // The refusal reaches the caller as an exception. The second policy was seeded without a
    // renewal status and must still have none, which shows that the list is not changed ahead of
    // the answer.
    EXPECT_THROW(runCoroutine(policies.setRenewal(policies.items().items()[1], "KESILMEDI")),
                 ApiException);
    EXPECT_EQ(policies.items().items()[1].renewalStatus(), std::nullopt);
}

}  // namespace
