// The customer service against the test application server with real boxes:
// the sales variant of the offline query, and the id-only delete.

#include "services/sales/customer_service.h"

#include <gtest/gtest.h>

#include "support/gtest_printers.h"
#include "support/offline_fixture.h"
#include "support/run_coroutine.h"

namespace {

// Passing std::nullopt for passive leaves the key out altogether, which is a different record from
// one that says false. The default writes false, an active customer.
Json customerJson(const std::string& id, const std::string& name,
                  std::optional<bool> passive = false) {
    Json json{{"id", id}, {"businessId", "b1"}};
    if (passive) {
        json["passive"] = *passive;
    }
    json["name"] = name;
    json["createTime"] = "2024-01-01T10:00:00.000";
    return json;
}

class CustomerServiceTest : public OfflineFixture {
protected:
    void SetUp() override { signIn(); }

    QString customersBox() const { return businessBox("customers"); }
    QString journal() const { return businessBox("sync_journal"); }

    CustomerService customers;
};

// An empty page goes to the grid as it is, while an empty pageSize becomes 50. The names are
// expected in exactly this order.
struct OfflineQueryCase {
    const char* name;
    std::vector<FilterParam> filters;
    std::optional<int64_t> page;
    std::optional<int64_t> pageSize;
    std::vector<std::string> names;
};

class CustomerOfflineQuery : public CustomerServiceTest,
                             public ::testing::WithParamInterface<OfflineQueryCase> {};

// The box holds "Ali Veli" (active), "Ayşe Kaya" (passive), "Can Er" (no
// passive value) and M01 .. M15 (active); the server drops the connection.
TEST_P(CustomerOfflineQuery, AnswersFromTheBoxWithoutPassiveRecords) {
    std::vector<Json> cached{customerJson("c-ali", "Ali Veli"),
                             customerJson("c-ayse", "Ayşe Kaya", true),
                             customerJson("c-can", "Can Er", std::nullopt)};
    // Counting down stores M15 first and M01 last, so the ascending pages expected below cannot
    // come from the order of insertion.
    for (int i = 15; i >= 1; --i) {
        // The leading zero makes text order agree with number order; unpadded, "M10" would sort
        // before "M2".
        const std::string number = (i < 10 ? "0" : "") + std::to_string(i);
        cached.push_back(customerJson("m" + number, "M" + number));
    }
    putStored(customersBox(), cached);
    server.script("POST", "/customer/grid", ScriptedResponse::closeConnection(), -1);

    const OfflineQueryCase& c = GetParam();
    // The fallback of 50 exceeds the 18 records in the box, so a case without a page size is never
    // cut short.
    RequestGrid grid{.filters = c.filters,
                     .page = c.page,
                     .pageSize = c.pageSize.value_or(50),
                     .sortField = "name",
                     .sortOrder = 1};
    std::vector<std::string> names;
    for (const Customer& customer : runCoroutine(customers.grid(grid))) {
        names.push_back(customer.name->toStdString());
    }
    EXPECT_EQ(names, c.names);
}

// Both ends are included: mNames(11, 15) gives M11 to M15, and a from above to gives an empty
// list.
std::vector<std::string> mNames(int from, int to) {
    std::vector<std::string> names;
    for (int i = from; i <= to; ++i) {
        names.push_back((i < 10 ? "M0" : "M") + std::to_string(i));
    }
    return names;
}

// Together these leave M01 to M15: no other name starts with M, and the lower-case "m" has to
// match regardless of case.
const std::vector<FilterParam> kPageFilters{FilterParam::notPassive(),
                                            {"businessId", "equal", {"b1"}},
                                            {"name", "startsWith", {"m"}}};

// Pages count from zero: with 15 matches and a size of 10, page 1 holds M11 to M15 and page 2
// would start after the twentieth, so it is empty. "Can Er" survives where no passive filter is
// given but falls to notPassive, having no value to compare. The greaterThan case expects records
// created in 2024 although it asks for later than 2030; only its name filter narrows the answer.
// GoogleTest needs unique case names made of letters, digits or underscores, as they become part
// of the test name.
INSTANTIATE_TEST_SUITE_P(
    CustomerService, CustomerOfflineQuery,
    ::testing::Values(
        OfflineQueryCase{"PassiveDroppedWithoutAFilter",
                         {{"name", "like", {"a"}}},
                         {},
                         {},
                         {"Ali Veli", "Can Er"}},
        OfflineQueryCase{"NotPassiveFilterDropsANoneValue",
                         {FilterParam::notPassive(), {"name", "like", {"e"}}},
                         {},
                         {},
                         {"Ali Veli"}},
        OfflineQueryCase{"LikeIgnoresCase", {{"name", "like", {"ALI"}}}, {}, {}, {"Ali Veli"}},
        OfflineQueryCase{"StartsWithMisses", {{"name", "startsWith", {"VELI"}}}, {}, {}, {}},
        OfflineQueryCase{"EndsWithFinds", {{"name", "endsWith", {"VELI"}}}, {}, {}, {"Ali Veli"}},
        OfflineQueryCase{"AnOrderOperatorPassesEveryRecord",
                         {{"createTime", "greaterThan", {"2030-01-01"}},
                          {"name", "like", {"a"}}},
                         {},
                         {},
                         {"Ali Veli", "Can Er"}},
        OfflineQueryCase{"SecondPageOfTen", kPageFilters, 1, 10, mNames(11, 15)},
        OfflineQueryCase{"PastTheEnd", kPageFilters, 2, 10, {}}),
    [](const auto& param) { return std::string(param.param.name); });

TEST_F(CustomerServiceTest, ADeleteAcceptedAnswersTheIdAloneAndEmptiesTheBoxEntry) {
    server.seed("/customer", {customerJson("c1", "Ali Veli")});
    putStored(customersBox(), {customerJson("c1", "Ali Veli")});
    const auto deleted = runCoroutine(customers.deleteById("c1"));
    ASSERT_TRUE(deleted);
    // The whole object is compared, so a name or any other extra field in the answer would fail
    // here.
    EXPECT_EQ(deleted->toJson(), (Json{{"id", "c1"}}));
    EXPECT_FALSE(stored(customersBox(), "c1"));
    // The server took the delete at once, so no command may remain queued to send it again.
    EXPECT_TRUE(commands(journal()).empty());
}

}  // namespace
