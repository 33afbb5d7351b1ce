// The KPI history against the test server: what a load asks for, the chart's
// labels and points, the daily cards latest first, a failed reload keeping
// the rows, the administrator's run, no business, and an answer for a period
// left meanwhile.

#include "screens/reports/kpi_history_screen.h"

#include <gtest/gtest.h>

#include <QChartView>
#include <QValueAxis>
#include <QGraphicsTextItem>
#include <algorithm>
#include <cmath>

#include "support/background_work.h"
#include "support/gtest_printers.h"
#include "support/offline_fixture.h"
#include "support/run_coroutine.h"
#include "support/screen_window.h"
#include "support/snack_bar_log.h"
#include "widgets/app_empty_state.h"
#include "widgets/app_secondary_button.h"
#include "widgets/app_segmented_control.h"
#include "widgets/elided_label.h"
#include "widgets/linear_progress_bar.h"
#include "widgets/reports/kpi_history_chart.h"

namespace {

// The amounts are Json so that a test can pass numbers or texts. The one attendance issue makes
// each card of such a row end in "Devam sorunu: 1".
Json kpiRow(const std::string& date, Json income, Json expense = 0, Json net = 0) {
    return {{"date", date},
            {"income", income},
            {"expense", expense},
            {"net", net},
            {"attendanceIssues", 1}};
}

Json kpiRows(int n) {
    Json rows = Json::array();
    for (int i = 0; i < n; ++i) {
        // The remainder keeps the day between 10 and 29, which is two digits and a real day in
        // March. Row 25 gets 2024-03-15 and an income of 2500: dates repeat after 20 rows, incomes
        // do not.
        rows.push_back(kpiRow("2024-03-" + std::to_string(10 + i % 20), 100 * i));
    }
    return rows;
}

// Between them the two bases supply the signed-in session, the scripted server and the window that
// show() puts a screen in.
class KpiHistoryScreenTest : public OfflineFixture, public ScreenTestWindow {
protected:
    KpiHistoryScreenTest() : ScreenTestWindow(1100, 800) {}
    void SetUp() override { signIn(); }
    // A held answer has to be let go before the wait, as the work waiting for it could not end
    // otherwise. The screens are deleted after that, and the last round of events clears what the
    // deletions left behind.
    void TearDown() override {
        server.releaseHeld();
        waitForBackgroundWork();
        qDeleteAll(window.findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly));
        QCoreApplication::processEvents();
    }

    // The screen loads on its own when it opens, so an answer has to be scripted before this call.
    // EXPECT is used because ASSERT cannot return from a function that gives back a value.
    KpiHistoryScreen* open() {
        auto* screen = show(new KpiHistoryScreen);
        EXPECT_TRUE(waitUntil([&] { return !screen->isLoading(); }));
        QCoreApplication::processEvents();
        return screen;
    }

    KpiHistoryScreen* openWith(const Json& rows) {
        server.script("GET", "/insights/kpi-history", ScriptedResponse::json(200, rows));
        return open();
    }

    std::vector<RecordedRequest> kpiRequests() const {
        return server.requestsTo("GET", "/insights/kpi-history");
    }
};

// The rows mix the forms a value can take: "800.5" as text counts as a number, while "yok" and
// true become 0,00. A missing attendanceIssues still shows 0, but faults and requests appear only
// when their key is there, so an activeRequests of 0 is shown in the oldest card and left out of
// the middle one.
TEST_F(KpiHistoryScreenTest, OpensOnThirtyDaysOfTheBusinessAndShowsTheCardsLatestFirst) {
    KpiHistoryScreen* screen = openWith(Json::array(
        {{{"date", "2024-03-06"},
          {"income", 1200},
          {"expense", "800.5"},
          {"net", 399.5},
          {"attendanceIssues", 2},
          {"activeFaults", 1},
          {"activeRequests", 0}},
         {{"date", "2024-03-07"}, {"income", "12.5"}, {"expense", "yok"}, {"net", true}},
         {{"date", "2024-03-08"},
          {"income", 0},
          {"expense", 0},
          {"net", 0},
          {"attendanceIssues", 0},
          {"activeRequests", 3}}}));
    const auto asked = kpiRequests();
    ASSERT_EQ(asked.size(), 1u);
    EXPECT_EQ(asked[0].target, "/insights/kpi-history?businessId=b1&days=30");
    EXPECT_EQ(screen->days(), 30);
    // The periods stand as 7, 30 and 90 days, so 30 is index 1.
    EXPECT_EQ(screen->periodControl()->currentIndex(), 1);
    EXPECT_FALSE(screen->progressBar()->isVisible());
    EXPECT_FALSE(screen->emptyState()->isVisible());
    EXPECT_EQ(
        screen->cardTexts(),
        (QStringList{
            u"08.03.2024  •  Gelir 0,00 ₺  •  Gider 0,00 ₺  •  Net 0,00 ₺\nDevam sorunu: 0"
            u"  •  Aktif talep: 3"_qs,
            u"07.03.2024  •  Gelir 12,50 ₺  •  Gider 0,00 ₺  •  Net 0,00 ₺\nDevam sorunu: 0"_qs,
            u"06.03.2024  •  Gelir 1.200,00 ₺  •  Gider 800,50 ₺  •  Net 399,50 ₺\nDevam sorunu: 2"
            u"  •  Aktif arıza: 1  •  Aktif talep: 0"_qs,
        }));
    KpiHistoryChart* chart = screen->chart();
    // The chart keeps the order of the answer, with the row's position as x, while the cards above
    // run the other way.
    EXPECT_EQ(chart->incomePoints(),
              (QList<QPointF>{QPointF(0, 1200), QPointF(1, 12.5), QPointF(2, 0)}));
    EXPECT_EQ(chart->expensePoints(),
              (QList<QPointF>{QPointF(0, 800.5), QPointF(1, 0), QPointF(2, 0)}));
    EXPECT_EQ(chart->netPoints(),
              (QList<QPointF>{QPointF(0, 399.5), QPointF(1, 0), QPointF(2, 0)}));
}

TEST(KpiHistoryCard, AnAmountBeyondTheDecimalWriterIsADash) {
    // 1e40 is too large for the amount's text, so a dash stands in its place and the other amounts
    // are still written.
    EXPECT_EQ(KpiHistoryScreen::cardText(kpiRow("2024-03-07", 1e40)),
              u"07.03.2024  •  Gelir -  •  Gider 0,00 ₺  •  Net 0,00 ₺\nDevam sorunu: 1"_qs);
}

TEST(KpiHistoryChartLabels, LeftLabelsInThousands) {
    // Below a thousand the number is written as it is. From there on it is rounded to whole
    // thousands, so 1400 gives 1k and 1600 gives 2k, and the half at 2500 goes up to 3k.
    const std::pair<double, const char*> cases[] = {{1600, "2k"},   {1400, "1k"}, {-2400, "-2k"},
                                                    {12345, "12k"}, {999, "999"}, {2500, "3k"}};
    for (const auto& [value, text] : cases) {
        EXPECT_EQ(KpiHistoryChart::leftLabel(value), QString::fromLatin1(text)) << value;
    }
}

TEST(KpiHistoryChartLabels, BottomLabelsFollowTheStepAndCutLongDates) {
    const struct {
        int rows;
        // The positions of the rows that get a label: every second one for 7 rows and every
        // fifteenth for 90, so a long period does not crowd the axis.
        QList<int> labelled;
    } cases[] = {{1, {0}}, {7, {0, 2, 4, 6}}, {90, {0, 15, 30, 45, 60, 75}}};
    for (const auto& c : cases) {
        KpiHistoryChart chart;
        const Json rows = kpiRows(c.rows);
        chart.setRows(std::vector<Json>(rows.begin(), rows.end()));
        EXPECT_EQ(chart.labelledIndices(), c.labelled) << c.rows;
        EXPECT_EQ(chart.bottomLabels().size(), c.labelled.size());
    }
    // A text with a full date at its start is cut to month and day, whatever follows it.
    // "2024-3-7" is too short for that cut and stays whole, and a row without a date gets an empty
    // label.
    EXPECT_EQ(KpiHistoryChart::bottomLabel({{"date", "2024-03-07"}}), u"03-07"_qs);
    EXPECT_EQ(KpiHistoryChart::bottomLabel({{"date", "2024-03-07T10:00:00"}}), u"03-07"_qs);
    EXPECT_EQ(KpiHistoryChart::bottomLabel({{"date", "2024-3-7"}}), u"2024-3-7"_qs);
    EXPECT_EQ(KpiHistoryChart::bottomLabel(Json::object()), QString());
}

TEST(KpiHistoryChartLabels, TheLeftAxisCoversTheValuesWithoutRepeatingAThousand) {
    KpiHistoryChart chart;
    // The lowest value is -2400 and the highest 12345, so with a step of 5000 the axis opens out
    // to -5000 and 15000.
    chart.setRows(
        {kpiRow("2024-03-07", 1600, 1400, -2400), kpiRow("2024-03-08", 12345, 999, 2500)});
    const QStringList labels = chart.leftLabels();
    ASSERT_FALSE(labels.isEmpty());
    // A set drops duplicates, so equal sizes mean that no label occurs twice. Steps finer than a
    // thousand could round to the same "k" text.
    EXPECT_EQ(QSet<QString>(labels.begin(), labels.end()).size(), labels.size())
        << labels.join(u' ').toStdString();
    EXPECT_EQ(labels.first(), u"-5k"_qs);
    EXPECT_EQ(labels.last(), u"15k"_qs);
}

// The curved lines swing past their points; the left axis holds what is drawn.
struct KpiCurveRow {
    std::string name;
    std::vector<double> income;
};

class KpiHistoryChartCurve : public ::testing::TestWithParam<KpiCurveRow> {};

TEST_P(KpiHistoryChartCurve, TheLeftAxisHoldsTheDrawnCurve) {
    std::vector<Json> rows;
    for (size_t i = 0; i < GetParam().income.size(); ++i) {
        rows.push_back(kpiRow("2024-03-" + std::to_string(10 + i), GetParam().income[i]));
    }
    KpiHistoryChart chart;
    chart.setRows(rows);
    // The view is a child of the chart widget and is looked up by type, so that the real axis is
    // checked and not just its labels.
    auto* view = chart.findChild<QChartView*>();
    ASSERT_NE(view, nullptr);
    const QList<QAbstractAxis*> axes = view->chart()->axes(Qt::Vertical);
    ASSERT_EQ(axes.size(), 1);
    auto* left = qobject_cast<QValueAxis*>(axes.front());
    ASSERT_NE(left, nullptr);
    // Takes the range of the curve as drawn, which can be wider than the range of its points.
    const auto [low, high] = KpiHistoryChart::drawnRange(chart.incomePoints());
    const double highest = *std::max_element(GetParam().income.begin(), GetParam().income.end());
    // Guards the check itself: a range that missed even the highest point would make the axis
    // comparison below worthless.
    EXPECT_GE(high, highest);
    EXPECT_GE(left->max(), high);
    EXPECT_LE(left->min(), low);
}

// 14966 lies 34 below 15000, so a slight bulge of the curve is enough to pass that step. The last
// row turns the plateau upside down: between its two zeros the curve can dip below the axis
// although no value is negative.
INSTANTIATE_TEST_SUITE_P(
    Lines, KpiHistoryChartCurve,
    ::testing::Values(KpiCurveRow{"plateau_just_under_a_step", {0, 14966, 14966, 0}},
                      KpiCurveRow{"peak_between_lows", {2000, 3000, 14966, 1000, 12000}},
                      KpiCurveRow{"two_points", {1000, 14966}},
                      KpiCurveRow{"falling_below_zero", {14000, 0, 0, 14000}}),
    [](const auto& row) { return row.param.name; });

TEST(KpiHistoryChartLabels, ACurveThatSwingsAboveItsPointsRaisesTheAxis) {
    const auto [low, high] =
        KpiHistoryChart::drawnRange({QPointF(0, 0), QPointF(1, 14966), QPointF(2, 14966),
                                     QPointF(3, 0)});
    EXPECT_GT(high, 14966);  // the plateau bulges upwards
    EXPECT_LE(low, 0);
}

// The text has eight characters, so it is not cut as a date and reaches the axis whole.
TEST_F(KpiHistoryScreenTest, AServerDateOnTheAxisIsPlainText) {
    KpiHistoryScreen* screen = openWith(Json::array({kpiRow("<b>7</b>", 5)}));
    EXPECT_EQ(screen->chart()->bottomLabels(), QStringList{u"<b>7</b>"_qs});
    auto* view = screen->chart()->findChild<QChartView*>();
    ASSERT_NE(view, nullptr);
    // Painting the view once makes the chart lay out its labels before the scene is searched.
    view->grab();
    QStringList drawn;
    for (QGraphicsItem* item : view->scene()->items()) {
        if (auto* text = dynamic_cast<QGraphicsTextItem*>(item)) {
            // Had the label been set as HTML, the tags would be gone from its plain text and "7"
            // would be left.
            drawn.append(text->toPlainText());
        }
    }
    EXPECT_TRUE(drawn.contains(u"<b>7</b>"_qs)) << drawn.join(u'|').toStdString();
}

// Near 1e20 neighbouring doubles lie 16384 apart, so adding 5000 rounds back to the same number. A
// walk along the axis in such steps would never reach its end; the labels must be few, but not
// absent.
TEST(KpiHistoryChartLabels, HugeCloseValuesStillGiveAFewLabels) {
    KpiHistoryChart chart;
    // One unit in the last place apart: a step of 5000 no longer moves 1e20.
    chart.setRows({kpiRow("2024-03-07", 1e20, std::nextafter(1e20, 2e20), 1e20)});
    EXPECT_FALSE(chart.leftLabels().isEmpty());
    EXPECT_LE(chart.leftLabels().size(), 51);
}

TEST_F(KpiHistoryScreenTest, AFailedReloadKeepsTheRowsAndSaysSo) {
    KpiHistoryScreen* screen = openWith(Json::array({kpiRow("2024-03-07", 5)}));
    ASSERT_EQ(screen->cardTexts().size(), 1);
    // This answer is for the second load; the first one was used up when the screen opened.
    server.script("GET", "/insights/kpi-history",
                  ScriptedResponse::json(500, {{"message", "Sunucu meşgul"}}));
    runCoroutine(screen->load());
    QCoreApplication::processEvents();
    EXPECT_EQ(screen->cardTexts().size(), 1);
    EXPECT_EQ(screen->chart()->incomePoints(), QList<QPointF>{QPointF(0, 5)});
    EXPECT_TRUE(snackBarLog(&window).contains(u"!Sunucu meşgul"_qs))
        << snackBarLog(&window).join(u'|').toStdString();

    // A single object with status 200 is well-formed JSON but not a list of rows. It carries no
    // message, so the screen's own text is shown.
    server.script("GET", "/insights/kpi-history", ScriptedResponse::json(200, {{"date", "x"}}));
    runCoroutine(screen->load());
    EXPECT_EQ(screen->cardTexts().size(), 1) << "an answer that is no list is a failure too";
    EXPECT_TRUE(snackBarLog(&window).contains(u"!KPI geçmişi alınamadı."_qs));
}

TEST_F(KpiHistoryScreenTest, APeriodLoadsItsDaysAndAnAnswerForAPeriodLeftIsDropped) {
    KpiHistoryScreen* screen = openWith(kpiRows(30));
    // Scripted answers are used in the order they were added: the 7-day request gets the late one
    // and the 90-day request the prompt one, so the answers arrive in the opposite order of the
    // questions.
    server.script("GET", "/insights/kpi-history", late(ScriptedResponse::json(200, kpiRows(7))));
    server.script("GET", "/insights/kpi-history", ScriptedResponse::json(200, kpiRows(90)));
    screen->periodControl()->setCurrentIndex(0);
    ASSERT_TRUE(waitUntil([&] { return server.heldCount() == 1; }));
    EXPECT_EQ(screen->days(), 7);
    EXPECT_TRUE(screen->progressBar()->isVisible());
    screen->choosePeriod(90);
    EXPECT_EQ(screen->periodControl()->currentIndex(), 2);
    // Three requests, as the one from opening the screen counts too. The 90 rows land while the
    // first answer is still held.
    ASSERT_TRUE(
        waitUntil([&] { return kpiRequests().size() == 3 && screen->rows().size() == 90; }));
    EXPECT_TRUE(screen->isLoading()) << "the 7-day request still runs";
    // Now the older answer comes in. Its 7 rows must not replace the 90 on the screen, though its
    // end is what finishes the loading.
    server.releaseHeld();
    ASSERT_TRUE(waitUntil([&] { return !screen->isLoading(); }));
    QCoreApplication::processEvents();
    EXPECT_EQ(screen->rows().size(), 90u);
    EXPECT_EQ(screen->cardTexts().size(), 90);
    EXPECT_EQ(screen->chart()->incomePoints().size(), 90);
    const auto asked = kpiRequests();
    EXPECT_EQ(asked[1].queryParameter("days"), std::optional<std::string>("7"));
    EXPECT_EQ(asked[2].queryParameter("days"), std::optional<std::string>("90"));
    EXPECT_FALSE(screen->progressBar()->isVisible());
}

TEST_F(KpiHistoryScreenTest, OnlyAnAdministratorRunsTheInsightsNow) {
    KpiHistoryScreen* plain = openWith(Json::array());
    EXPECT_EQ(plain->runButton(), nullptr);
    // Removed before the permissions change, so that one screen is left in the window and the
    // counts below are easy to follow.
    delete plain;

    session.currentPermissions = UserPermissions::fromClaims({}, {u"admin"_qs});
    KpiHistoryScreen* screen = openWith(Json::array());
    ASSERT_NE(screen->runButton(), nullptr);
    EXPECT_EQ(screen->runButton()->text(), u"İçgörüleri Şimdi Çalıştır"_qs);
    runCoroutine(screen->runNow());
    const auto runs = server.requestsTo("POST", "/insights/run");
    ASSERT_EQ(runs.size(), 1u);
    EXPECT_EQ(runs[0].target, "/insights/run?businessId=b1");
    EXPECT_TRUE(runs[0].body.empty());
    // Two requests are the two openings, one for each screen.
    EXPECT_EQ(kpiRequests().size(), 2u) << "a run reloads nothing";
    EXPECT_TRUE(snackBarLog(&window).contains(u"İçgörü işleri arka planda başlatıldı"_qs));

    // Two more runs, one accepted with 200 and one refused with 409. With the first run above that
    // makes three posts.
    server.script("POST", "/insights/run", ScriptedResponse::json(200, {}));
    server.script("POST", "/insights/run", ScriptedResponse::json(409, {}));
    runCoroutine(screen->runNow());
    EXPECT_FALSE(snackBarLog(&window).contains(u"!Çalıştırılamadı."_qs)) << "200 is accepted too";
    runCoroutine(screen->runNow());
    EXPECT_EQ(server.requestsTo("POST", "/insights/run").size(), 3u);
    EXPECT_GT(snackBarLog(&window).filter(u"!"_qs).size(), 0);
}

TEST_F(KpiHistoryScreenTest, WithoutABusinessNothingIsAskedAndNothingIsFound) {
    session.businessId.reset();
    // As an administrator the user may run the insights, so it is the missing business that has to
    // stop runNow().
    session.currentPermissions = UserPermissions::fromClaims({}, {u"admin"_qs});
    KpiHistoryScreen* screen = open();
    screen->choosePeriod(7);
    runCoroutine(screen->runNow());
    // Covers opening the screen, choosing a period and the run together: none of them may reach
    // the server.
    EXPECT_EQ(server.requestCount(), 0u);
    EXPECT_TRUE(screen->emptyState()->isVisible());
    EXPECT_EQ(screen->emptyState()->messageLabel()->text(), u"Kayıt bulunamadı."_qs);
    // isVisibleTo() asks for the chart's own state within the screen, whether or not the window
    // around it is shown.
    EXPECT_FALSE(screen->chart()->isVisibleTo(screen));
}

}  // namespace
