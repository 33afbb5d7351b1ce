// The daily digest and its revenue details as read from the server: the
// lenient defaults, the values cut or coerced by their own rules, and the
// values of another kind that make the whole answer unreadable.

#include "models/report/daily_digest.h"

#include <gtest/gtest.h>

#include <functional>

#include "support/gtest_printers.h"
#include "util/json_error.h"

namespace {

// One digest key over the smallest digest; `check` sees the digest read.
struct DigestCase {
    // Goes into the test's name through the generator at the end, so it must be unique and free of
    // blanks and punctuation.
    const char* name;
    const char* json;
    std::function<void(const DailyDigestResponse&)> check;  // none: the read fails
};

class DigestReading : public ::testing::TestWithParam<DigestCase> {};

TEST_P(DigestReading, ReadsOrFailsTheWholeDigest) {
    const DigestCase& row = GetParam();
    // Parsed before the EXPECT_THROW, so a typing error in a row's JSON shows up as such and
    // cannot pass for a refused read.
    const Json answer = Json::parse(row.json);
    // A nullptr in a row makes an empty std::function, which tests as false. The return below
    // matters, since calling an empty one throws std::bad_function_call.
    if (!row.check) {
        EXPECT_THROW(DailyDigestResponse::fromJson(answer), JsonError);
        return;
    }
    row.check(DailyDigestResponse::fromJson(answer));
}

// The rows come in groups per key: usually one shows what is tolerated and a neighbour what
// raises. The prefix is empty, so test names start with the suite itself.
INSTANTIATE_TEST_SUITE_P(
    , DigestReading,
    ::testing::Values(
        DigestCase{"AnEmptyAnswerTakesEveryDefault", R"({"businessId":null})",
                   [](const DailyDigestResponse& d) {
                       EXPECT_EQ(d.date, std::nullopt);
                       EXPECT_FALSE(d.revenue.has_value());
                       // The issue list has no unset state: missing and null both give an empty
                       // list, while revenue and taxDebt remain none.
                       EXPECT_TRUE(d.attendanceIssues.empty());
                       EXPECT_FALSE(d.taxDebt.has_value());
                       EXPECT_EQ(d.aiCommentary, std::nullopt);
                       EXPECT_EQ(d.activeAssetFaults, std::nullopt);
                       EXPECT_EQ(d.activeInventoryRequests, std::nullopt);
                   }},
        DigestCase{"CountsAreCutTowardZero",
                   R"({"activeAssetFaults":3.9,"activeInventoryRequests":-2.5})",
                   [](const DailyDigestResponse& d) {
                       EXPECT_EQ(d.activeAssetFaults, 3);
                       // Cut toward zero, so -2.5 gives -2; rounding down would give -3.
                       EXPECT_EQ(d.activeInventoryRequests, -2);
                   }},
        DigestCase{"ACountAsTextFails", R"({"activeAssetFaults":"3"})", nullptr},
        DigestCase{"IssuesNullAreEmpty", R"({"attendanceIssues":null})",
                   [](const DailyDigestResponse& d) { EXPECT_TRUE(d.attendanceIssues.empty()); }},
        DigestCase{"IssuesAsAnObjectFail", R"({"attendanceIssues":{}})", nullptr},
        DigestCase{"AnIssueThatIsNoObjectFails", R"({"attendanceIssues":["Ali"]})", nullptr},
        DigestCase{"AnIssueWithARealMinuteCountFails",
                   R"({"attendanceIssues":[{"lateMinutes":12.5}]})", nullptr},
        DigestCase{"IssuesKeepTheirOrderAndFields",
                   R"({"attendanceIssues":[{"employeeName":"Ayşe","complianceStatus":"LATE",
                       "lateMinutes":12,"earlyExitMinutes":null},{}]})",
                   [](const DailyDigestResponse& d) {
                       // Indexing past the end would be undefined, so the size is asserted first.
                       // The empty object in the JSON still counts as an issue.
                       ASSERT_EQ(d.attendanceIssues.size(), 2u);
                       EXPECT_EQ(d.attendanceIssues[0].employeeName, u"Ayşe"_qs);
                       EXPECT_EQ(d.attendanceIssues[0].complianceStatus, u"LATE"_qs);
                       // Minutes follow a stricter rule than the two counts above: 12.5 here fails
                       // the digest, whereas 3.9 faults are read as 3.
                       EXPECT_EQ(d.attendanceIssues[0].lateMinutes, 12);
                       EXPECT_EQ(d.attendanceIssues[0].earlyExitMinutes, std::nullopt);
                       EXPECT_EQ(d.attendanceIssues[1].employeeName, std::nullopt);
                   }},
        DigestCase{"ConnectedAsTextIsNotConnected",
                   R"({"taxDebt":{"connected":"true","hasDebt":true}})",
                   [](const DailyDigestResponse& d) {
                       ASSERT_TRUE(d.taxDebt.has_value());
                       // Of the JSON values tried, only the literal true connects. The text "true"
                       // reads as false without an error, while hasDebt next to it raises on text.
                       EXPECT_FALSE(d.taxDebt->connected);
                       EXPECT_EQ(d.taxDebt->hasDebt, true);
                   }},
        DigestCase{"ConnectedTrueWithoutDebtStateIsUndetermined",
                   R"({"taxDebt":{"connected":true,"hasDebt":null}})",
                   [](const DailyDigestResponse& d) {
                       EXPECT_TRUE(d.taxDebt->connected);
                       // Debt has three states. None means connected but not known, so it must not
                       // be shown as free of debt.
                       EXPECT_EQ(d.taxDebt->hasDebt, std::nullopt);
                   }},
        DigestCase{"DebtStateAsTextFails", R"({"taxDebt":{"connected":true,"hasDebt":"yes"}})",
                   nullptr},
        DigestCase{"TaxDebtAsAListFails", R"({"taxDebt":[]})", nullptr},
        DigestCase{"RevenueReadsItsAmountAsZeroWhenMissing",
                   R"({"revenue":{"percentChange":-3.46,"previousPeriodAmount":null}})",
                   [](const DailyDigestResponse& d) {
                       ASSERT_TRUE(d.revenue.has_value());
                       // The amount falls back to 0.0 when missing, so a reader of the record
                       // cannot tell a missing amount from a real zero.
                       EXPECT_EQ(d.revenue->amount, 0.0);
                       // Exact comparison works because no arithmetic takes place: the same
                       // decimal text gives the same double.
                       EXPECT_EQ(d.revenue->percentChange, -3.46);
                   }},
        DigestCase{"RevenueAmountAsTextFails", R"({"revenue":{"amount":"123456.7"}})", nullptr},
        DigestCase{"RevenueAsANumberFails", R"({"revenue":5})", nullptr},
        DigestCase{"CommentaryAsANumberFails", R"({"aiCommentary":1})", nullptr},
        DigestCase{"ADateThatDoesNotParseIsNone", R"({"date":"dün"})",
                   [](const DailyDigestResponse& d) { EXPECT_EQ(d.date, std::nullopt); }},
        DigestCase{"ADateAsANumberFails", R"({"date":20240307})", nullptr},
        DigestCase{"AnAnswerThatIsNoObjectFails", R"([])", nullptr}),
    [](const auto& row) { return std::string(row.param.name); });

TEST(RevenueDetailsReading, CountedIsFalseOnlyForFalseAndTheRestTakeTheirDefaults) {
    // One answer covers each lenient rule at once: a null date, a flag as text, a count with a
    // fraction, four forms of counted and a day whose date does not parse.
    const RevenueDetails details = RevenueDetails::fromJson(Json::parse(R"({
        "periodStart": "2024-02-07T00:00:00Z", "periodEnd": null, "hasHours": "true",
        "income": 1500, "expense": 1200.5, "legacyTypeCount": 2.7,
        "days": [{"date": "2024-03-07", "entries": [
                    {"type": "Gelir", "amount": 900},
                    {"type": "Gelir", "amount": 600, "counted": null},
                    {"type": "INCOME", "amount": 50, "counted": false},
                    {"counted": "false"}]},
                 {"date": "yok"}]})"));
    EXPECT_EQ(details.periodStart, DateTime::utc(2024, 2, 7));
    EXPECT_EQ(details.periodEnd, std::nullopt);
    EXPECT_FALSE(details.hasHours) << "only the JSON true";
    EXPECT_EQ(details.income, 1500.0);
    EXPECT_EQ(details.expense, 1200.5);
    // Not worked out from the other two: 1500 - 1200.5 would be 299.5, but net is missing from the
    // JSON and reads as 0.0.
    EXPECT_EQ(details.net, 0.0);
    // Missing is none here, not zero as for net, so "no earlier period" can be told apart from a
    // period that came to nothing.
    EXPECT_EQ(details.previousNet, std::nullopt);
    // 2.7 is cut to 2, the same rule as for the digest's counts.
    EXPECT_EQ(details.legacyTypeCount, 2);
    ASSERT_EQ(details.days.size(), 2u);
    // A reference into details, which outlives it and is const, so the list cannot move
    // underneath.
    const std::vector<RevenueEntry>& entries = details.days[0].entries;
    ASSERT_EQ(entries.size(), 4u);
    EXPECT_TRUE(entries[0].counted) << "absent";
    EXPECT_TRUE(entries[1].counted) << "null";
    // The default for counted is true, the opposite of hasHours: the JSON false alone takes an
    // entry out, and a text or null leaves it in.
    EXPECT_FALSE(entries[2].counted);
    EXPECT_TRUE(entries[3].counted) << "a text is not the JSON false";
    EXPECT_EQ(entries[3].amount, 0.0);
    EXPECT_EQ(entries[3].type, std::nullopt);
    // The day itself is kept although its date is unreadable, so code that groups or sorts by date
    // must be ready for none.
    EXPECT_EQ(details.days[1].date, std::nullopt);
    EXPECT_TRUE(details.days[1].entries.empty());
}

TEST(RevenueDetailsReading, AValueOfAnotherKindFailsTheWholeAnswer) {
    // The fault may sit at the top, in a day or in an entry two lists down; in each place it fails
    // the entire read instead of dropping that one item. The count given as "2" raises although a
    // fraction is tolerated.
    for (const char* json : {R"({"days": {}})", R"({"days": [{"entries": [1]}]})",
                             R"({"days": [{"income": "10"}]})", R"({"previousNet": "5"})",
                             R"({"legacyTypeCount": "2"})",
                             R"({"days": [{"entries": [{"description": 3}]}]})"}) {
        EXPECT_THROW(RevenueDetails::fromJson(Json::parse(json)), JsonError) << json;
    }
}

}  // namespace
