// The weekly comparison and the insights as the server sends them: missing
// sections read as empty ones, counts are cut toward zero, and a value of
// the wrong kind fails the whole answer.

#include <gtest/gtest.h>

#include "models/report/business_insight.h"
#include "models/report/weekly_digest.h"
#include "support/gtest_printers.h"
#include "util/json_error.h"

namespace {

// A null section and an absent key must read the same: revenue is null here, while the dates, the
// three count sections and the suggestions are not in the text at all.
TEST(WeeklyDigestJson, MissingSectionsReadAsEmptyOnes) {
    const WeeklyDigestResponse digest = WeeklyDigestResponse::fromJson(
        Json::parse(R"({"businessId":"b1","revenue":null,"aiCommentary":null})"));
    EXPECT_EQ(digest.weekStart, std::nullopt);
    EXPECT_EQ(digest.weekEnd, std::nullopt);
    EXPECT_EQ(digest.revenue, WeeklyRevenueSummary{});
    // The list holds pointers into the digest, so the sections themselves are compared, with no
    // copies made.
    for (const CountComparison* counts :
         {&digest.attendanceIssues, &digest.inventoryRequests, &digest.assetFaults}) {
        EXPECT_EQ(*counts, CountComparison{});
    }
    EXPECT_TRUE(digest.improvementSuggestions.isEmpty());
    EXPECT_EQ(digest.aiCommentary, std::nullopt);
}

TEST(WeeklyDigestJson, AFullAnswer) {
    // The text in taxDebt's "connected" must not stop the reading, whereas a text in its "hasDebt"
    // fails the answer in the next test.
    const WeeklyDigestResponse digest = WeeklyDigestResponse::fromJson(Json::parse(R"({
        "weekStart": "2024-03-04T00:00:00", "weekEnd": "ne zaman",
        "revenue": {"amount": 123456.6, "percentChange": -3.5, "previousWeekAmount": 1},
        "attendanceIssues": {"count": 3.9, "previousCount": -2.7, "percentChange": 12.7},
        "inventoryRequests": {"count": 0, "percentChange": null},
        "taxDebt": {"connected": "true", "hasDebt": null},
        "improvementSuggestions": ["Vardiya planını gözden geçirin", 3, 2.5, true, null],
        "aiCommentary": "Ciro <b>düştü</b>."})"));
    EXPECT_EQ(digest.weekStart, DateTime::local(2024, 3, 4));
    EXPECT_EQ(digest.weekEnd, std::nullopt) << "a text that is no date is none";
    EXPECT_EQ(digest.revenue.amount, 123456.6);
    EXPECT_EQ(digest.revenue.percentChange, -3.5);
    // The values are picked to tell cutting from other conversions: 3.9 gives 3 where rounding
    // gives 4, -2.7 gives -2 where rounding down gives -3, and 12.7 gives 12.
    EXPECT_EQ(digest.attendanceIssues.count, 3);
    EXPECT_EQ(digest.attendanceIssues.previousCount, -2);
    EXPECT_EQ(digest.attendanceIssues.percentChange, 12);
    // A null change stays unknown and must not turn into 0, which would claim that nothing
    // changed.
    EXPECT_EQ(digest.inventoryRequests.percentChange, std::nullopt);
    // Items that are not text are kept as their JSON text, null included, so five items in give
    // five suggestions out.
    EXPECT_EQ(digest.improvementSuggestions,
              (QStringList{u"Vardiya planını gözden geçirin"_qs, u"3"_qs, u"2.5"_qs, u"true"_qs,
                           u"null"_qs}));
    // Markup in the commentary comes through untouched, neither stripped nor escaped.
    EXPECT_EQ(digest.aiCommentary, u"Ciro <b>düştü</b>."_qs);
}

TEST(WeeklyDigestJson, AValueOfTheWrongKindFailsTheWholeAnswer) {
    // Each answer holds one fault, so a case that does not throw points to one check. Numbers in
    // quotes are not converted. A weekStart given as a number fails, although a text that is no
    // date merely reads as none.
    const char* answers[] = {
        R"([])",
        R"({"revenue": []})",
        R"({"revenue": {"amount": "12"}})",
        R"({"attendanceIssues": 3})",
        R"({"assetFaults": {"count": "3"}})",
        R"({"inventoryRequests": {"percentChange": true}})",
        R"({"improvementSuggestions": "tek öneri"})",
        R"({"aiCommentary": 5})",
        R"({"weekStart": 20240304})",
        R"({"businessId": 7})",
        R"({"taxDebt": "yok"})",
        R"({"taxDebt": {"hasDebt": "evet"}})",
    };
    for (const char* answer : answers) {
        EXPECT_THROW(WeeklyDigestResponse::fromJson(Json::parse(answer)), JsonError) << answer;
    }
}

TEST(BusinessInsightJson, DefaultsAndKinds) {
    // Only the type is given, so the severity asserted next is the reader's default.
    const BusinessInsight bare = BusinessInsight::fromJson(Json::parse(R"({"type":"X"})"));
    EXPECT_EQ(bare.severity, u"INFO"_qs);
    EXPECT_EQ(bare.title, QString());
    EXPECT_EQ(bare.message, QString());
    EXPECT_FALSE(bare.isWarning());
    EXPECT_TRUE(BusinessInsight::fromJson(Json::parse(R"({"severity":"WARNING"})")).isWarning());
    // The severity is compared with its case, so "warning" does not count as a warning.
    EXPECT_FALSE(BusinessInsight::fromJson(Json::parse(R"({"severity":"warning"})")).isWarning());
    EXPECT_THROW(BusinessInsight::fromJson(Json::parse(R"({"title":1})")), JsonError);
    EXPECT_THROW(BusinessInsight::fromJson(Json::parse(R"("WARNING")")), JsonError);
}

}  // namespace
