// The weekly comparison and the insights of the selected business against the
// test server: what a load asks for, what a failure leaves, and that only the
// latest load speaks.

#include "controllers/reports/insight_controller.h"
#include "controllers/reports/weekly_digest_controller.h"

#include <gtest/gtest.h>

#include "support/background_work.h"
#include "support/gtest_printers.h"
#include "support/offline_fixture.h"
#include "support/run_coroutine.h"

namespace {

// The attendance count serves as a mark: tests pass different numbers and can tell which answer
// ended up in the controller.
Json weeklyAnswer(int64_t attendance) {
    return {{"revenue", {{"amount", 1000}}}, {"attendanceIssues", {{"count", attendance}}}};
}

class WeeklyAndInsights : public OfflineFixture {
protected:
    void SetUp() override { signIn(); }
    // A test that leaves early through a failed ASSERT may still have an answer held back. It is
    // released and the work finished here, before the controllers and services of the fixture are
    // destroyed.
    void TearDown() override {
        server.releaseHeld();
        waitForBackgroundWork();
    }

    WeeklyDigestService weeklyService;
    WeeklyDigestController weekly{weeklyService};
    InsightService insightService;
    InsightController insights{insightService};
};

TEST_F(WeeklyAndInsights, TheSelectedBusinessGoesIntoTheQueryAsAFormComponent) {
    // Holds a space, "&" and "=", the characters that would break a query if copied as they are.
    // The expected form is b+1%26x%3D2, a single value.
    session.businessId = u"b 1&x=2"_qs;
    server.script("GET", "/weekly-digest", ScriptedResponse::json(200, weeklyAnswer(1)));
    server.script("GET", "/insights", ScriptedResponse::json(200, Json::array()));
    runCoroutine(weekly.load());
    runCoroutine(insights.load());
    const auto digestAsked = server.requestsTo("GET", "/weekly-digest");
    const auto insightsAsked = server.requestsTo("GET", "/insights");
    ASSERT_EQ(digestAsked.size(), 1u);
    ASSERT_EQ(insightsAsked.size(), 1u);
    EXPECT_EQ(digestAsked[0].target, "/weekly-digest?businessId=b+1%26x%3D2");
    EXPECT_EQ(insightsAsked[0].target, "/insights?businessId=b+1%26x%3D2");
    // The slash is encoded as well, as %2F.
    EXPECT_EQ(InsightService::kpiHistoryPath(u"b/1"_qs, 7),
              u"/insights/kpi-history?businessId=b%2F1&days=7"_qs);
    EXPECT_EQ(InsightService::runPath(u"b1"_qs), u"/insights/run?businessId=b1"_qs);
}

TEST_F(WeeklyAndInsights, AWeeklyLoadHoldsTheDigestAndAFailureKeepsIt) {
    server.seed("/weekly-digest", {{{"id", "b1"}, {"attendanceIssues", {{"count", 4}}}}});
    runCoroutine(weekly.load());
    ASSERT_TRUE(weekly.digest.get().has_value());
    EXPECT_EQ(weekly.digest.get()->attendanceIssues.count, 4);
    EXPECT_FALSE(weekly.hasError.get());
    EXPECT_FALSE(weekly.isLoading.get());

    // Three stages at which a load can fail: the status, the shape of the body, and the type of
    // one field, where amount is the text "1" instead of a number. Each must set the flag and
    // leave the count of 4 in place.
    const std::vector<std::pair<const char*, ScriptedResponse>> failures{
        {"refused", ScriptedResponse::json(500, {{"message", "x"}})},
        {"not an object", ScriptedResponse::json(200, Json::array())},
        {"a value of another kind", ScriptedResponse::json(200, {{"revenue", {{"amount", "1"}}}})},
    };
    for (const auto& [name, answer] : failures) {
        SCOPED_TRACE(name);
        server.script("GET", "/weekly-digest", answer);
        runCoroutine(weekly.load());
        EXPECT_TRUE(weekly.hasError.get());
        EXPECT_FALSE(weekly.isLoading.get());
        ASSERT_TRUE(weekly.digest.get().has_value()) << "the earlier digest is still held";
        EXPECT_EQ(weekly.digest.get()->attendanceIssues.count, 4);
    }
    // The scripted answers are used up, one for each load, so this request gets the seeded record
    // again and succeeds.
    runCoroutine(weekly.load());
    EXPECT_FALSE(weekly.hasError.get()) << "a new load starts without the old failure";
}

TEST_F(WeeklyAndInsights, WithoutABusinessNothingIsAskedAndNeitherCardHoldsAnything) {
    server.seed("/weekly-digest", {{{"id", "b1"}, {"attendanceIssues", {{"count", 4}}}}});
    runCoroutine(weekly.load());
    ASSERT_TRUE(weekly.digest.get().has_value());
    // Failing after a successful load leaves both a digest and the error flag set, so the checks
    // below show that each of them is cleared.
    server.script("GET", "/weekly-digest", ScriptedResponse::json(500, {}));
    runCoroutine(weekly.load());
    ASSERT_TRUE(weekly.hasError.get());
    server.seed("/insights", {{{"id", "1"}, {"businessId", "b1"}, {"title", "T"}}});
    runCoroutine(insights.load());
    ASSERT_EQ(insights.insights.size(), 1u);

    // From here on no business is selected. A load then has nothing to ask for, but it must still
    // run to clear what the previous business left behind.
    session.businessId.reset();
    server.clearLog();
    runCoroutine(weekly.load());
    runCoroutine(insights.load());
    EXPECT_EQ(server.requestCount(), 0u);
    EXPECT_FALSE(weekly.digest.get().has_value()) << "the business's figures went with it";
    EXPECT_FALSE(weekly.hasError.get());
    EXPECT_TRUE(insights.insights.isEmpty()) << "the insights card goes";
}

TEST_F(WeeklyAndInsights, InsightsOfTheBusinessInOrderAndAnyFailureEmptiesThem) {
    // Record 2 belongs to b2 and must not appear, so records 1 and 3 end up at positions 0 and 1.
    // Record 3 has no severity, and INFO is filled in for it.
    server.seed("/insights", {{{"id", "1"},
                               {"businessId", "b1"},
                               {"severity", "WARNING"},
                               {"title", "Stok"},
                               {"message", "Azaldı"}},
                              {{"id", "2"}, {"businessId", "b2"}, {"title", "Başka"}},
                              {{"id", "3"}, {"businessId", "b1"}, {"type", "X"}}});
    runCoroutine(insights.load());
    ASSERT_EQ(insights.insights.size(), 2u);
    EXPECT_EQ(insights.insights.at(0), (BusinessInsight{u"WARNING"_qs, u"Stok"_qs, u"Azaldı"_qs}));
    EXPECT_EQ(insights.insights.at(1).severity, u"INFO"_qs);

    const std::vector<std::pair<const char*, ScriptedResponse>> failures{
        {"refused", ScriptedResponse::json(403, {})},
        {"not a list", ScriptedResponse::json(200, {{"title", "x"}})},
        {"a value of another kind", ScriptedResponse::json(200, Json::array({{{"title", 1}}}))},
    };
    for (const auto& [name, answer] : failures) {
        SCOPED_TRACE(name);
        // Fills the list again before each failure, so that the empty list afterwards is the work
        // of that failure and not left over from the previous round. The weekly digest behaves the
        // other way and keeps its last value.
        runCoroutine(insights.load());
        ASSERT_EQ(insights.insights.size(), 2u);
        server.script("GET", "/insights", answer);
        runCoroutine(insights.load());
        EXPECT_TRUE(insights.insights.isEmpty());
    }
}

TEST_F(WeeklyAndInsights, AnEarlierWeeklyAnswerArrivingLateIsDropped) {
    // Scripted answers are handed out in order: the first load gets the held answer with count 1,
    // the second the immediate one with count 2.
    server.script("GET", "/weekly-digest", late(ScriptedResponse::json(200, weeklyAnswer(1))));
    server.script("GET", "/weekly-digest", ScriptedResponse::json(200, weeklyAnswer(2)));
    QCoro::Task<> first = weekly.load();
    // Makes sure the first load has taken the held answer before the second one starts.
    ASSERT_TRUE(waitUntil([&] { return server.heldCount() == 1; }));
    runCoroutine(weekly.load());
    // The newest load alone decides the flag, although the first is still waiting.
    EXPECT_FALSE(weekly.isLoading.get());
    ASSERT_EQ(weekly.digest.get()->attendanceIssues.count, 2);
    server.releaseHeld();
    // Waits for the first load to end completely; only then do the checks prove that its late
    // answer changed nothing.
    runCoroutine(std::move(first));
    EXPECT_EQ(weekly.digest.get()->attendanceIssues.count, 2);
    EXPECT_FALSE(weekly.isLoading.get());
}

}  // namespace
