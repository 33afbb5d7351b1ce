// The link scan screen against the test server, its poll driven by a manual
// clock: following a running scan, a start answered 409, the summary and the
// findings, closing while a scan runs, and a report of a site left meanwhile.

#include "screens/cms/link_check_screen.h"

#include <gtest/gtest.h>

#include "cms_screen_fixture.h"
#include "support/gtest_printers.h"
#include "util/clock.h"
#include "util/clock_timer.h"
#include "widgets/app_alert_box.h"
#include "widgets/app_button.h"
#include "config/app_colors.h"
#include "widgets/elided_label.h"

namespace {

// Each test scripts the report answers for a site, opens the screen and moves the clock by hand,
// so that a poll comes due exactly when the test says. The number of report requests the server
// has recorded shows whether the screen asked again, and the start button, summary, poll timer and
// message bars show what it made of the answer. Tests wait for both the request count and an idle
// screen before they check anything or move the clock again. Scripted answers are used up in the
// order they were given, so a running scan followed by a finished one is simply two scripts in a
// row.
const std::string kReportS1 = "/cms-client-link-check/S1";
const std::string kReportS2 = "/cms-client-link-check/S2";
// One second in the microseconds that the clock counts in.
constexpr int64_t kLinkCheckSecond = 1'000'000;

// Builds a finished or running report with default figures. Keys in extra replace the defaults, so
// {"total", 30} turns 12 into 30 and leaves the 2 broken links and 1 warning alone.
Json linkReport(bool running, Json extra = Json::object()) {
    Json report{{"running", running}, {"checkedAt", "2024-05-03T10:00:00"}, {"total", 12},
                {"broken", 2}, {"warnings", 1}};
    report.update(extra);
    return report;
}

class LinkCheckScreenTest : public CmsScreenTest {
protected:
    // Waits for the site list but not for a report. With a single seeded site the screen asks for
    // that site's report by itself, and the tests wait for it separately.
    LinkCheckScreen* open() {
        auto* screen = show(new LinkCheckScreen);
        EXPECT_TRUE(waitUntil([&] { return !siteController.isLoading(); }));
        return screen;
    }

    // Fractions are turned into whole microseconds: 2.9 and then 0.1 add up to exactly 3,000,000.
    // Events are processed afterwards so that work made due by the new time can run before the
    // test looks.
    void advance(double seconds) {
        clock.advance(int64_t(seconds * kLinkCheckSecond));
        QCoreApplication::processEvents();
    }

    // Counts GET requests alone, because a scan is started by a POST to the same path and must not
    // be taken for a report.
    size_t reports(const std::string& path = kReportS1) const {
        return server.requestsTo("GET", path).size();
    }

    // The server records a request before the screen has handled its answer, so a request count
    // alone would let a test check too early.
    static bool idle(LinkCheckScreen* screen) {
        return !screen->isLoadingReport() && !screen->isStarting();
    }

    // The date itself does not matter, since the tests move on from it by differences. The clock
    // is declared before the override that refers to it, and so outlives it.
    ManualClock clock{DateTime::local(2026, 3, 7, 10).microsecondsSinceEpoch()};
    ScopedClock scopedClock{clock};
};

TEST_F(LinkCheckScreenTest, ARunningScanIsFollowedUntilItEnds) {
    seedSites({cmsSiteJson("S1", "Kahve")});
    // The first two reports say the scan is running and the third says it has ended, with 30 links
    // in place of the default 12.
    server.script("GET", kReportS1, ScriptedResponse::json(200, linkReport(true)), 2);
    server.script("GET", kReportS1, ScriptedResponse::json(200, linkReport(false, {{"total", 30}})));
    LinkCheckScreen* screen = open();
    ASSERT_TRUE(waitUntil([&] { return reports() == 1 && idle(screen); }));
    EXPECT_EQ(screen->startButton()->text(), u"Taranıyor…"_qs);
    EXPECT_FALSE(screen->startButton()->isEnabled());
    EXPECT_TRUE(screen->pollTimer()->isActive());

    // The poll interval is three seconds: nothing may be asked at 2.9, and the last tenth brings
    // the second report.
    advance(2.9);
    EXPECT_EQ(reports(), 1u);
    advance(0.1);
    ASSERT_TRUE(waitUntil([&] { return reports() == 2 && idle(screen); }));
    advance(3);
    ASSERT_TRUE(waitUntil([&] { return reports() == 3 && idle(screen); }));
    EXPECT_FALSE(screen->pollTimer()->isActive()) << "no poll once the scan ended";
    EXPECT_EQ(screen->startButton()->text(), u"Taramayı Başlat"_qs);
    EXPECT_TRUE(screen->startButton()->isEnabled());
    EXPECT_EQ(screen->summaryText(),
              u"Son tarama: 2024-05-03T10:00:00\n30 link kontrol edildi — 2 kırık, 1 uyarı."_qs);
    // Ten seconds would hold three more polls if the timer were still running.
    advance(10);
    EXPECT_EQ(reports(), 3u);
}

TEST_F(LinkCheckScreenTest, AStartAnswered409LoadsAtOnceAndPollsOnce) {
    seedSites({cmsSiteJson("S1", "Kahve")});
    // A report without a checkedAt means the site has not been scanned yet, which the summary says
    // in words of its own.
    server.script("GET", kReportS1, ScriptedResponse::json(200, Json{{"running", false}}));
    LinkCheckScreen* screen = open();
    ASSERT_TRUE(waitUntil([&] { return reports() == 1 && idle(screen); }));
    EXPECT_EQ(screen->summaryText(), u"Bu site için henüz tarama yapılmadı."_qs);
    EXPECT_TRUE(screen->startButton()->isEnabled());

    server.script("POST", kReportS1, ScriptedResponse::json(409, Json::object()));
    server.script("GET", kReportS1, ScriptedResponse::json(200, linkReport(false)), 2);
    screen->startButton()->click();
    // The clock has not moved since the click, so this second report comes from the start itself
    // and not from the poll.
    ASSERT_TRUE(waitUntil([&] { return reports() == 2 && idle(screen); }));
    EXPECT_EQ(bars(), QStringList{u"Tarama zaten sürüyor"_qs});
    // The report just loaded says no scan is running, yet one more poll is due after a start. The
    // next finished report then ends the polling.
    EXPECT_TRUE(screen->pollTimer()->isActive()) << "asked again after every start";
    advance(3);
    ASSERT_TRUE(waitUntil([&] { return reports() == 3 && idle(screen); }));
    EXPECT_FALSE(screen->pollTimer()->isActive());
}

TEST_F(LinkCheckScreenTest, FindingsShowAsAmberOrRedBoxesOfThreeLines) {
    seedSites({cmsSiteJson("S1", "Kahve")});
    // The three findings cover a title with a bare HTTP status, a null title with a message, and a
    // finding with neither title nor status.
    const Json findings = Json::array(
        {{{"postTitle", "İlk yazı"}, {"url", "https://a.example/x"}, {"httpStatus", 404}, {"status", "BROKEN"}},
         {{"postTitle", nullptr}, {"url", "https://b.example"}, {"message", "<i>Yavaş</i>"},
          {"httpStatus", 200}, {"status", "WARN"}},
         {{"url", "https://c.example"}, {"message", "Zaman aşımı"}, {"httpStatus", 0}}});
    server.script("GET", kReportS1, ScriptedResponse::json(200, linkReport(false, {{"findings", findings}})));
    LinkCheckScreen* screen = open();
    ASSERT_TRUE(waitUntil([&] { return reports() == 1 && idle(screen); }));
    const QList<AppAlertBox*> shown = screen->findingBoxes();
    ASSERT_EQ(shown.size(), 3);
    EXPECT_EQ(shown[0]->messageLabel()->text(), u"İlk yazı\nhttps://a.example/x\nHTTP 404"_qs);
    // A missing title leaves its line empty, so the box keeps three lines. The message takes the
    // place of the HTTP status, and its markup appears as plain text.
    EXPECT_EQ(shown[1]->messageLabel()->text(), u"\nhttps://b.example\n<i>Yavaş</i>"_qs);
    EXPECT_EQ(shown[0]->color(), QColor::fromRgba(AppColors::kDanger));
    EXPECT_EQ(shown[1]->color(), QColor::fromRgba(AppColors::kAmber));
    EXPECT_EQ(shown[2]->color(), QColor::fromRgba(AppColors::kDanger)) << "no status counts as broken";
}

TEST_F(LinkCheckScreenTest, ClosingDuringAScanSendsNoFurtherReport) {
    seedSites({cmsSiteJson("S1", "Kahve")});
    server.script("GET", kReportS1, ScriptedResponse::json(200, linkReport(true)), -1);
    LinkCheckScreen* screen = open();
    ASSERT_TRUE(waitUntil([&] { return reports() == 1 && idle(screen); }));
    advance(3);
    ASSERT_TRUE(waitUntil([&] { return reports() == 2 && idle(screen); }));
    ASSERT_TRUE(screen->pollTimer()->isActive());
    delete screen;
    // Thirty seconds would be ten polls, so a timer that survived the deleted screen would show up
    // in the count.
    advance(30);
    QCoreApplication::processEvents();
    EXPECT_EQ(reports(), 2u);
}

TEST_F(LinkCheckScreenTest, AStartedScanIsToldAndFollowed) {
    seedSites({cmsSiteJson("S1", "Kahve")});
    server.script("GET", kReportS1, ScriptedResponse::json(200, Json{{"running", false}}));
    LinkCheckScreen* screen = open();
    ASSERT_TRUE(waitUntil([&] { return reports() == 1 && idle(screen); }));
    // The answer is held back so that the time between the click and the reply can be checked.
    server.script("POST", kReportS1, ScriptedResponse::held(ScriptedResponse::json(202, Json::object())));
    screen->startButton()->click();
    ASSERT_TRUE(waitUntil([&] { return server.heldCount() == 1; }));
    EXPECT_FALSE(screen->startButton()->isEnabled()) << "one start at a time";
    // Scripted before the held answer is released, because the screen asks for the report as soon
    // as the start is answered.
    server.script("GET", kReportS1, ScriptedResponse::json(200, linkReport(true)));
    server.releaseHeld();
    ASSERT_TRUE(waitUntil([&] { return reports() == 2 && idle(screen); }));
    EXPECT_EQ(bars(), QStringList{u"Tarama başlatıldı"_qs});
    EXPECT_EQ(screen->startButton()->text(), u"Taranıyor…"_qs);
    EXPECT_TRUE(screen->pollTimer()->isActive());
}

TEST_F(LinkCheckScreenTest, AReportOfASiteLeftMeanwhileIsDropped) {
    seedSites({cmsSiteJson("S1", "Bir"), cmsSiteJson("S2", "İki")});
    LinkCheckScreen* screen = open();
    // S1's running report is kept waiting while S2 is chosen and answered, so it arrives last, for
    // a site that is no longer shown.
    server.script("GET", kReportS1, ScriptedResponse::held(ScriptedResponse::json(200, linkReport(true))));
    server.script("GET", kReportS2, ScriptedResponse::json(200, Json{{"running", false}, {"checkedAt", nullptr}}));
    screen->chooseSite(u"S1"_qs);
    ASSERT_TRUE(waitUntil([&] { return server.heldCount() == 1; }));
    screen->chooseSite(u"S2"_qs);
    ASSERT_TRUE(waitUntil([&] { return screen->report().has_value(); }));
    server.releaseHeld();
    ASSERT_TRUE(waitUntil([&] { return idle(screen); }));
    EXPECT_EQ(screen->summaryText(), u"Bu site için henüz tarama yapılmadı."_qs);
    EXPECT_FALSE(screen->pollTimer()->isActive()) << "S1's running scan is not followed";
    EXPECT_TRUE(screen->startButton()->isEnabled());
}

TEST_F(LinkCheckScreenTest, AFailedReportStopsFollowing) {
    seedSites({cmsSiteJson("S1", "Kahve")});
    server.script("GET", kReportS1, ScriptedResponse::json(200, linkReport(true)));
    // The status is 200 but the body is not JSON, so the request succeeds and reading the report
    // fails.
    server.script("GET", kReportS1, ScriptedResponse::text(200, "<html>", "text/html"));
    LinkCheckScreen* screen = open();
    ASSERT_TRUE(waitUntil([&] { return reports() == 1 && idle(screen); }));
    advance(3);
    ASSERT_TRUE(waitUntil([&] { return reports() == 2 && idle(screen); }));
    EXPECT_EQ(bars(), QStringList{u"!Sonuç alınamadı."_qs});
    EXPECT_FALSE(screen->pollTimer()->isActive());
    EXPECT_EQ(screen->startButton()->text(), u"Taranıyor…"_qs) << "the held report stays";
}

}  // namespace
