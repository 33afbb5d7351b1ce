// The statistics screen against the test server: the single site loaded
// without input, what an answer shows (the note alone, hidden cards, shares,
// literal visitor labels), the day labels and tooltips of the chart, failed
// loads keeping the figures, and an answer of a site left meanwhile.

#include "screens/cms/site_stats_screen.h"

#include <gtest/gtest.h>

#include "cms_screen_fixture.h"
#include "support/gtest_printers.h"
#include "widgets/app_segmented_control.h"
#include "widgets/cms/site_choice_field.h"
#include "widgets/cms/site_stats_chart.h"
#include "widgets/linear_progress_bar.h"
#include "widgets/elided_label.h"

namespace {

using StatsRows = QList<QPair<QString, QString>>;

// Gives a complete answer in which every key has a value, so a case names only what it changes. By
// default the top pages and the outbound links have one row each, while referrers, devices,
// browsers and days are empty. This is why cases that pass only devices or referrers still expect
// the cards for top pages and outbound clicks.
Json statsAnswer(int64_t pageviews, Json extra = Json::object()) {
    Json answer{{"pageviews", pageviews}, {"visitors", 40},   {"outboundClicks", 3},
                {"pagesPerVisitor", 2.5}, {"daily", Json::array()}, {"direct", 4},
                {"topPages", Json::array({{{"label", "/"}, {"count", 9}}})},
                {"referrers", Json::array()},
                {"outbound", Json::array({{{"label", "https://x.example"}, {"count", 3}}})},
                {"devices", Json::array()}, {"browsers", Json::array()}};
    // Top-level keys are replaced whole, not merged: passing an empty topPages array removes the
    // default row instead of adding to it.
    answer.update(extra);
    return answer;
}

// The first day carries a bare date and the later ones a date with a time, so the labels of points
// 0 and 1 cover both forms. Visitors are fractional on purpose, to show how the chart turns them
// into whole numbers.
Json statsDays(int n) {
    Json days = Json::array();
    for (int i = 0; i < n; ++i) {
        days.push_back({{"date", i == 0 ? "2024-05-03" : "2024-06-01T10:00:00"},
                        {"pageviews", 10 + i},
                        {"visitors", 5.7}});
    }
    return days;
}

// Tests with one seeded site go through openWith, because the screen then loads by itself. Tests
// with two sites call open and choose a site later, which leaves them time to script answers after
// the screen is up.
class SiteStatsScreenTest : public CmsScreenTest {
protected:
    // Waits for the site list only, not for statistics, since with several sites none are
    // requested until one is chosen. The check is an EXPECT because gtest's fatal assertions need
    // a function returning void.
    SiteStatsScreen* open() {
        auto* screen = show(new SiteStatsScreen);
        EXPECT_TRUE(waitUntil([&] { return !siteController.isLoading(); }));
        return screen;
    }

    // Opens with the one site S1 answered `answer` and waits for it to show.
    SiteStatsScreen* openWith(const Json& answer) {
        // Site and answer must be in place before open, as the single site is loaded without any
        // further step by the test.
        seedSites({cmsSiteJson("S1", "Kahve")});
        server.script("GET", "/cms-client-stats/S1", ScriptedResponse::json(200, answer));
        SiteStatsScreen* screen = open();
        EXPECT_TRUE(waitUntil([&] { return screen->content() != nullptr && !screen->isLoading(); }));
        return screen;
    }

    // Counts the requests in the server's log so far, so a caller either starts from an empty log
    // or compares with an earlier count.
    size_t statsRequests(const std::string& site = "S1") const {
        return server.requestsTo("GET", "/cms-client-stats/" + site).size();
    }
};

TEST_F(SiteStatsScreenTest, TheOnlySiteLoadsItsThirtyDaysWithoutInput) {
    seedSites({cmsSiteJson("S1", "Kahve")});
    // One pattern day stands for each day asked for, so the totals prove the period: 3 x 30 = 90
    // page views, 2 x 30 = 60 visitors, and 90 / 60 = 1.5 pages per visitor.
    server.seed("/cms-client-stats",
                {{{"id", "S1"}, {"dailyPattern", Json::array({{{"pageviews", 3}, {"visitors", 2}}})}}});
    SiteStatsScreen* screen = open();
    ASSERT_TRUE(waitUntil([&] { return screen->content() != nullptr && !screen->isLoading(); }));
    const auto asked = server.requestsTo("GET", "/cms-client-stats/S1");
    ASSERT_EQ(asked.size(), 1u);
    EXPECT_EQ(asked[0].queryParameter("days"), std::optional<std::string>("30"));
    EXPECT_EQ(screen->siteField()->selectedId(), std::optional<QString>(u"S1"_qs));
    // Position 1 is the 30-day period; position 0, used in the next test, is 7 days.
    EXPECT_EQ(screen->periodControl()->currentIndex(), 1);
    EXPECT_EQ(screen->tiles(), (StatsRows{{u"Sayfa görüntüleme"_qs, u"90"_qs},
                                          {u"Ziyaretçi (günlük tekil)"_qs, u"60"_qs},
                                          {u"Dışa tıklama"_qs, u"0"_qs},
                                          {u"Ziyaretçi başına sayfa"_qs, u"1.5"_qs}}));
    EXPECT_FALSE(screen->progressBar()->isVisible());
}

TEST_F(SiteStatsScreenTest, APeriodWithoutASiteLoadsNothing) {
    seedSites({cmsSiteJson("S1", "Bir"), cmsSiteJson("S2", "İki")});
    SiteStatsScreen* screen = open();
    screen->periodControl()->setCurrentIndex(0);
    // Gives a request queued by the change of period the chance to start, so that the count of
    // zero below means something.
    QCoreApplication::processEvents();
    EXPECT_EQ(screen->days(), 7);
    EXPECT_FALSE(screen->siteId().has_value()) << "two sites: none chosen";
    EXPECT_EQ(statsRequests() + statsRequests("S2"), 0u);
    // The period picked before any site was chosen has to carry over to this first load, hence the
    // 7 expected in its query.
    screen->chooseSite(u"S2"_qs);
    ASSERT_TRUE(waitUntil([&] { return statsRequests("S2") == 1 && !screen->isLoading(); }));
    EXPECT_EQ(server.requestsTo("GET", "/cms-client-stats/S2")[0].queryParameter("days"),
              std::optional<std::string>("7"));
}

TEST_F(SiteStatsScreenTest, WhatAnAnswerShows) {
    // Empty titles mark the case where only the note is shown; otherwise rows are the expected
    // lines of the one card named. Worked values: 1 and 2 of 3 devices give %33 and %67, a count
    // of 2.9 is cut to 2, the numeric label 42 becomes text, and a browser list whose only count
    // is 0 gets no card. The direct row comes first among the referrers, even when there are no
    // others.
    const struct {
        const char* name;
        Json answer;
        QStringList titles;
        QString card;
        StatsRows rows;
    } cases[] = {
        {"nothing recorded: the note alone, though visitors counted",
         statsAnswer(0, {{"outboundClicks", 0}, {"visitors", 7}}),
         {},
         {},
         {}},
        {"empty top pages and outbound: no cards, the direct row stays",
         statsAnswer(5, {{"topPages", Json::array()}, {"outbound", Json::array()}}),
         {u"Günlük ziyaret"_qs, u"Nereden geliyorlar"_qs},
         u"Nereden geliyorlar"_qs,
         {{u"Doğrudan / site içi"_qs, u"4"_qs}}},
        {"device shares round half away from zero",
         statsAnswer(5, {{"devices", Json::array({{{"label", "mobile"}, {"count", 1}},
                                                  {{"label", "desktop"}, {"count", 2}}})}}),
         {u"Günlük ziyaret"_qs, u"En çok okunan sayfalar"_qs, u"Nereden geliyorlar"_qs,
          u"Dışa giden tıklamalar"_qs, u"Cihaz"_qs},
         u"Cihaz"_qs,
         {{u"Mobil"_qs, u"%33"_qs}, {u"Masaüstü"_qs, u"%67"_qs}}},
        {"visitor labels are plain text, in the answer's order",
         statsAnswer(5, {{"referrers", Json::array({{{"label", "<b>x</b>"}, {"count", 2.9}},
                                                    {{"label", 42}, {"count", 1}}})},
                         {"browsers", Json::array({{{"label", "Safari"}, {"count", 0}}})}}),
         {u"Günlük ziyaret"_qs, u"En çok okunan sayfalar"_qs, u"Nereden geliyorlar"_qs,
          u"Dışa giden tıklamalar"_qs},
         u"Nereden geliyorlar"_qs,
         {{u"Doğrudan / site içi"_qs, u"4"_qs}, {u"<b>x</b>"_qs, u"2"_qs}, {u"42"_qs, u"1"_qs}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        SiteStatsScreen* screen = openWith(c.answer);
        // Stops here on a missing body, because the lookups below go through this pointer.
        ASSERT_NE(screen->content(), nullptr);
        EXPECT_EQ(screen->cardTitles(), c.titles);
        auto* note = screen->content()->findChild<ElidedLabel*>(u"siteStatsEmptyNote"_qs);
        // The two notes exclude each other: the empty note stands in for tiles, chart and cards,
        // while the closing note goes with figures.
        if (c.titles.isEmpty()) {
            ASSERT_NE(note, nullptr);
            EXPECT_TRUE(note->text().startsWith(u"Bu aralıkta kayıtlı ziyaret yok."_qs));
            EXPECT_TRUE(screen->tiles().isEmpty());
            EXPECT_EQ(screen->chart(), nullptr);
        } else {
            EXPECT_EQ(note, nullptr);
            EXPECT_EQ(screen->rows(c.card), c.rows);
            EXPECT_NE(screen->content()->findChild<ElidedLabel*>(u"siteStatsClosingNote"_qs), nullptr);
        }
        // Each case opens its own screen, so the old one and its logged requests are removed
        // before the next round.
        delete screen;
        server.clearLog();
    }
}

TEST_F(SiteStatsScreenTest, TheChartLabelsAboutSixDaysAndEscapesItsTooltips) {
    // The expected positions start at 0 and advance by a sixth of the days, rounded up: 30 gives
    // 5, 90 gives 15, and 7 gives 2, so a week has four labels rather than six.
    const struct {
        int days;
        QList<int> labelled;
    } cases[] = {
        {30, {0, 5, 10, 15, 20, 25}},
        {7, {0, 2, 4, 6}},
        {90, {0, 15, 30, 45, 60, 75}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.days);
        SiteStatsScreen* screen = openWith(statsAnswer(5, {{"daily", statsDays(c.days)}}));
        SiteStatsChart* chart = screen->chart();
        ASSERT_NE(chart, nullptr);
        EXPECT_EQ(chart->labelledIndices(), c.labelled);
        // Labels are day.month without leading zeros: 2024-05-03 becomes 3.5 and
        // 2024-06-01T10:00:00 becomes 1.6. Point 1 has its text here although it is not among the
        // labelled positions, so bottomLabels covers more than the labels picked for showing.
        EXPECT_EQ(chart->bottomLabels().value(0), u"3.5"_qs);
        EXPECT_EQ(chart->bottomLabels().value(1), u"1.6"_qs);
        EXPECT_EQ(chart->pageviewPoints().size(), c.days);
        // The x value is the position of the day, not its date; the 5.7 visitors become 5.
        EXPECT_EQ(chart->visitorPoints().value(1), QPointF(1, 5)) << "counts cut to whole numbers";
        delete screen;
    }

    // The first date is markup instead of a date, and the second day has no visitors key, which
    // must read as 0 in its tooltip.
    SiteStatsScreen* screen = openWith(statsAnswer(
        5, {{"daily", Json::array({{{"date", "<img src=x>"}, {"pageviews", 8}, {"visitors", 3}},
                                   {{"date", "2024-05-04"}, {"pageviews", 2}}})}}));
    SiteStatsChart* chart = screen->chart();
    ASSERT_NE(chart, nullptr);
    // The empty string keeps its place in the list, so later labels still line up with their
    // points.
    EXPECT_EQ(chart->bottomLabels(), (QStringList{QString(), u"4.5"_qs})) << "an unreadable day has no label";
    const QString tip = chart->tooltipAt(0);
    EXPECT_FALSE(tip.contains(u"<img"_qs));
    // The date text is escaped while the line break stays real markup: only what came from the
    // answer may be turned into entities.
    EXPECT_TRUE(tip.contains(u"&lt;img src=x&gt;<br>Görüntüleme: 8"_qs)) << tip.toStdString();
    EXPECT_TRUE(tip.contains(u"&lt;img src=x&gt;<br>Ziyaretçi: 3"_qs)) << tip.toStdString();
    EXPECT_TRUE(chart->tooltipAt(1).contains(u"Ziyaretçi: 0"_qs));
    // Two days make 0 and 1 the valid positions; one past the end gives empty text.
    EXPECT_TRUE(chart->tooltipAt(2).isEmpty());
}

TEST_F(SiteStatsScreenTest, AFailedLoadKeepsTheFiguresShown) {
    // Three ways to fail: a 500 without a message gets a general text, a 400 shows the server's
    // own message, and a 200 whose body is not the expected JSON counts as a failure too.
    const struct {
        const char* name;
        ScriptedResponse answer;
        QString bar;
    } cases[] = {
        {"server error", ScriptedResponse::json(500, Json::object()),
         u"!Sunucu hatası oluştu. Lütfen daha sonra tekrar deneyin."_qs},
        {"server's message", ScriptedResponse::json(400, {{"message", "Site bulunamadı"}}),
         u"!Site bulunamadı"_qs},
        {"unreadable answer", ScriptedResponse::text(200, "<html>", "text/html"),
         u"!İstatistikler alınamadı."_qs},
    };
    SiteStatsScreen* screen = openWith(statsAnswer(77));
    const StatsRows shown = screen->tiles();
    // Makes sure real figures are on show first; otherwise the later comparison could pass with
    // two empty lists.
    ASSERT_EQ(shown.value(0).second, u"77"_qs);
    // The screen starts at 30 days, and the periods then run 7, 90, 7, so each case picks one that
    // differs from the current period.
    int days = 7;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        server.script("GET", "/cms-client-stats/S1", c.answer);
        // The log is not cleared between cases, so the new request is recognised as one more than
        // before.
        const size_t before = statsRequests();
        screen->choosePeriod(days);
        ASSERT_TRUE(waitUntil([&] { return statsRequests() == before + 1 && !screen->isLoading(); }));
        ASSERT_TRUE(waitUntil([&] { return bars().size() == 1; }));
        EXPECT_EQ(bars(), QStringList{c.bar});
        EXPECT_EQ(screen->tiles(), shown);
        // The period stays at the new choice although the load failed, while the tiles still hold
        // the 77 page views of the first load.
        EXPECT_EQ(screen->days(), days);
        // Without this the next case would find the old bar and its wait for exactly one bar would
        // end too early or never succeed.
        clearSnackBars(&window);
        days = days == 7 ? 90 : 7;
    }
}

TEST_F(SiteStatsScreenTest, AnAnswerForASiteLeftMeanwhileIsDropped) {
    seedSites({cmsSiteJson("S1", "Bir"), cmsSiteJson("S2", "İki")});
    SiteStatsScreen* screen = open();
    // Only S1's answer is held back, so S2's arrives first although it was asked for second.
    server.script("GET", "/cms-client-stats/S1",
                  ScriptedResponse::held(ScriptedResponse::json(200, statsAnswer(111))));
    server.script("GET", "/cms-client-stats/S2", ScriptedResponse::json(200, statsAnswer(222)));
    screen->chooseSite(u"S1"_qs);
    // The request must have reached the server before the site is changed, or there would be no
    // late answer to test.
    ASSERT_TRUE(waitUntil([&] { return server.heldCount() == 1; }));
    screen->chooseSite(u"S2"_qs);
    // S1 is still held, so the content that appears can only come from S2.
    ASSERT_TRUE(waitUntil([&] { return screen->content() != nullptr; }));
    EXPECT_TRUE(screen->isLoading()) << "S1's request still runs";
    server.releaseHeld();
    ASSERT_TRUE(waitUntil([&] { return !screen->isLoading(); }));
    // Had the late answer been taken, the tile would read 111.
    EXPECT_EQ(screen->tiles().value(0).second, u"222"_qs);
    EXPECT_EQ(screen->siteField()->selectedId(), std::optional<QString>(u"S2"_qs));
    EXPECT_TRUE(bars().isEmpty());
}

}  // namespace
