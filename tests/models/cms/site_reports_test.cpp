// What the content screens read from the server: the statistics' counts and
// shares, and the link report's texts.

#include <gtest/gtest.h>

#include <utility>
#include <vector>

#include "models/cms/link_check_report.h"
#include "models/cms/site_stats.h"
#include "support/gtest_printers.h"
#include "util/json_error.h"

namespace {

// Gives all entries the same label, since the shares depend on the counts alone.
std::vector<SiteStatsEntry> statsEntries(const std::vector<int64_t>& counts) {
    std::vector<SiteStatsEntry> entries;
    for (int64_t count : counts) {
        entries.push_back({u"x"_qs, count});
    }
    return entries;
}

TEST(SiteStats, SharesRoundHalvesAwayFromZero) {
    // A vector, not an initializer_list: a list's array would end with the row's braces.
    const std::pair<std::vector<int64_t>, QStringList> rows[] = {
        {{1, 2}, {u"%33"_qs, u"%67"_qs}},
        {{1, 7}, {u"%13"_qs, u"%88"_qs}},
        {{1, 1, 1}, {u"%33"_qs, u"%33"_qs, u"%33"_qs}},
        {{5}, {u"%100"_qs}},
    };
    for (const auto& [counts, shares] : rows) {
        EXPECT_EQ(SiteStats::shares(statsEntries(counts)), shares);
    }
}

TEST(SiteStats, CountsAreCutAndAbsentOnesAreZero) {
    // Mixes fractions, nulls and missing keys: 12.9 is cut to 12 and not rounded, while a null or
    // missing count gives 0. pagesPerVisitor keeps its fraction because it is held as text.
    const SiteStats stats = SiteStats::fromJson(Json::parse(R"({
        "pageviews": 12.9, "pagesPerVisitor": 1.25, "direct": null,
        "daily": [{"date": "2024-05-03", "pageviews": 3.7}],
        "devices": [{"label": null, "count": 2}, {"label": true}]
    })"));
    EXPECT_EQ(stats.pageviews, 12);
    EXPECT_EQ(stats.visitors, 0);
    EXPECT_EQ(stats.direct, 0);
    EXPECT_EQ(stats.pagesPerVisitor, u"1.25"_qs);
    ASSERT_EQ(stats.daily.size(), 1u);
    EXPECT_EQ(stats.daily[0].pageviews, 3);
    EXPECT_EQ(stats.daily[0].visitors, 0);
    ASSERT_EQ(stats.devices.size(), 2u);
    // A label that is not a string is taken over as its JSON text.
    EXPECT_EQ(stats.devices[1].label, u"true"_qs);
    EXPECT_EQ(stats.devices[1].count, 0);
    EXPECT_TRUE(stats.topPages.empty());
}

TEST(SiteStats, ACountThatIsNoNumberMakesTheAnswerUnreadable) {
    // A null count is accepted as 0, but a number in quotes is not, even inside a list entry. An
    // object in place of a list and a list at the top level fail too.
    for (const char* text : {R"({"pageviews": "12"})", R"({"daily": {}})", R"([])",
                             R"({"referrers": [{"label": "a", "count": "3"}]})"}) {
        // All these texts are well-formed JSON, so the error has to come from fromJson and not
        // from the parser.
        EXPECT_THROW(SiteStats::fromJson(Json::parse(text)), JsonError) << text;
    }
}

TEST(LinkCheckReport, TheSummaryAndAFindingsLines) {
    const LinkCheckReport never = LinkCheckReport::fromJson(Json::parse(R"({"running": "true"})"));
    EXPECT_FALSE(never.running) << "only true counts";
    // Without a checkedAt the summary says that no scan has been made, in place of showing zeros.
    EXPECT_EQ(never.summary(), u"Bu site için henüz tarama yapılmadı."_qs);
    const LinkCheckReport report = LinkCheckReport::fromJson(Json::parse(R"({
        "running": true, "checkedAt": "2024-05-03 10:00", "total": 12, "broken": 2, "warnings": 1,
        "findings": [{"postTitle": "A", "url": "https://x", "message": null, "httpStatus": 404, "status": "WARN"}]
    })"));
    EXPECT_TRUE(report.running);
    EXPECT_EQ(report.summary(), u"Son tarama: 2024-05-03 10:00\n12 link kontrol edildi — 2 kırık, 1 uyarı."_qs);
    ASSERT_EQ(report.findings.size(), 1u);
    // With a null message the last line falls back to the HTTP status.
    EXPECT_EQ(report.findings[0].text(), u"A\nhttps://x\nHTTP 404"_qs);
    // The status text "WARN" makes the finding a warning, even with a 404.
    EXPECT_TRUE(report.findings[0].isWarning);
}

}  // namespace
