// Revenue hours: what a new hour sends, and a delete that names no hour.

#include "services/finance/business_revenue_hour_service.h"

#include <gtest/gtest.h>

#include "support/gtest_printers.h"
#include "support/offline_fixture.h"
#include "support/run_coroutine.h"

namespace {

// Drives the revenue hour service through one fixture that signs in before each test. One test
// posts a freshly created hour and reads back the request the server recorded; the other deletes
// with an empty id and looks for traces in the request count and the sync journal.
class RevenueHourService : public OfflineFixture {
protected:
    void SetUp() override { signIn(); }

    BusinessRevenueHourService hours;
};

TEST_F(RevenueHourService, ANewHourSendsItsFieldsWithoutALabel) {
    const BusinessRevenueHour hour = BusinessRevenueHour::create(u"b1"_qs, u"c1"_qs);
    ASSERT_TRUE(runCoroutine(hours.post(hour)));
    const Json sent = server.lastRequest().json();
    std::vector<std::string> keys;
    for (const auto& [key, value] : sent.items()) {
        keys.push_back(key);
    }
    // Compared as an ordered list, so a missing, extra or moved key fails, not only a wrong value.
    EXPECT_EQ(keys, (std::vector<std::string>{"id", "passive", "createTime", "updateTime",
                                              "createdBy", "updatedBy", "corporationId",
                                              "businessId", "hour", "minute"}));
    EXPECT_EQ(sent["hour"], 0);
    EXPECT_EQ(sent["minute"], 0);
    EXPECT_EQ(sent["businessId"], "b1");
}

TEST_F(RevenueHourService, ADeleteWithoutAnIdSendsAndJournalsNothing) {
    // Counted beforehand, so requests made earlier don't affect the comparison.
    const size_t before = server.requests().size();
    EXPECT_EQ(runCoroutine(hours.deleteById(QString())), std::nullopt);
    EXPECT_EQ(server.requests().size(), before);
    EXPECT_TRUE(commands(businessBox("sync_journal")).empty());
}

}  // namespace
