// What a service tile makes of a status's figures, and the charts of them.

#include "widgets/admin/service_figures.h"

#include <gtest/gtest.h>

#include <QChartView>
#include <QCoreApplication>
#include <QGraphicsSimpleTextItem>
#include <QGraphicsTextItem>
#include <QImage>
#include <QPixmap>
#include <map>

#include "support/gtest_printers.h"
#include "widgets/admin/service_charts_panel.h"
#include "widgets/admin/usage_bar.h"

namespace {

// GoogleTest appends name to the test's name, so it must be unique and made of letters, digits or
// underscores.
struct UptimeRow {
    std::string name;
    int64_t seconds;
    QString text;
};

class ServiceUptime : public ::testing::TestWithParam<UptimeRow> {};

TEST_P(ServiceUptime, IsCutDownToWholeUnits) {
    EXPECT_EQ(ServiceFigures::uptimeText(GetParam().seconds), GetParam().text);
}

// Two units at most are shown and the rest is dropped, not rounded: 90061 s is 1 day, 1 hour, 1
// minute and 1 second, shown as "1g 1s". 86399 s stays "23s 59dk" although one more second would
// make a day. Below an hour only minutes remain, so 59 s gives "0dk".
INSTANTIATE_TEST_SUITE_P(Durations, ServiceUptime,
                         ::testing::Values(UptimeRow{"dayAndHour", 90061, u"1g 1s"_qs},
                                           UptimeRow{"hourAndMinute", 3660, u"1s 1dk"_qs},
                                           UptimeRow{"underAMinute", 59, u"0dk"_qs},
                                           UptimeRow{"justUnderADay", 86399, u"23s 59dk"_qs},
                                           UptimeRow{"manyDays", 10 * 86400 + 7200, u"10g 2s"_qs}),
                         [](const auto& row) { return row.param.name; });

TEST(ServiceFigures, CpuShowsOneDecimalAndTheSystemFigureWhenKnown) {
    MicroserviceStatus status;
    // Without the process figure there is nothing to show, which is different from a figure of
    // zero.
    EXPECT_EQ(ServiceFigures::cpu(status), std::nullopt);
    status.processCpuPercent = 12.34;
    EXPECT_EQ(ServiceFigures::cpu(status)->text, u"%12.3"_qs);
    status.systemCpuPercent = 45.6;
    // The process figure keeps one decimal, while the system figure is rounded to a whole number:
    // 45.6 becomes 46.
    EXPECT_EQ(ServiceFigures::cpu(status)->text, u"%12.3 (sistem %46)"_qs);
    // Rounding touches only the text; the value stays exact.
    EXPECT_DOUBLE_EQ(ServiceFigures::cpu(status)->value, 12.34);
}

TEST(ServiceFigures, RamWithoutAMaximumIsTheUsedFigureAtZero) {
    MicroserviceStatus status;
    status.heapUsedMb = 256.4;
    const auto unknownMax = ServiceFigures::ram(status);
    EXPECT_EQ(unknownMax->text, u"256 MB"_qs);
    // With no maximum there is no share to work out, so the value is 0 while the text still tells
    // the megabytes used.
    EXPECT_EQ(unknownMax->value, 0);
    status.heapMaxMb = 1024;
    EXPECT_EQ(ServiceFigures::ram(status)->text, u"256 / 1024 MB"_qs);
    // 256.4 / 1024 is 25.04 %. The tolerance is tight enough to catch a share worked out from the
    // rounded 256, which would give 25.00.
    EXPECT_NEAR(ServiceFigures::ram(status)->value, 25.04, 0.01);
}

TEST(ServiceFigures, DiskNeedsBothFiguresAndAPositiveTotal) {
    MicroserviceStatus status;
    status.diskFreeGb = 60;
    EXPECT_EQ(ServiceFigures::disk(status), std::nullopt);
    // A zero total would mean dividing by zero, so it is treated like a missing one.
    status.diskTotalGb = 0;
    EXPECT_EQ(ServiceFigures::disk(status), std::nullopt);
    status.diskTotalGb = 100;
    // The status carries free space, but the tile shows used space: 100 - 60 = 40, which is also
    // 40 % of the total.
    EXPECT_EQ(ServiceFigures::disk(status)->text, u"40 / 100 GB"_qs);
    EXPECT_DOUBLE_EQ(ServiceFigures::disk(status)->value, 40);
}

TEST(ServiceFigures, BarsTurnAmberAt65AndRedAt85AndNeverOverfill) {
    EXPECT_EQ(ServiceFigures::usageColor(64.9), QColor::fromRgba(ServiceFigures::kGreen));
    EXPECT_EQ(ServiceFigures::usageColor(65), QColor::fromRgba(ServiceFigures::kAmber));
    EXPECT_EQ(ServiceFigures::usageColor(84.9), QColor::fromRgba(ServiceFigures::kAmber));
    EXPECT_EQ(ServiceFigures::usageColor(85), QColor::fromRgba(ServiceFigures::kRed));
    EXPECT_EQ(UsageBar(u"RAM"_qs, 140, u"x"_qs).fill(), 1.0);
    EXPECT_EQ(UsageBar(u"RAM"_qs, -5, u"x"_qs).fill(), 0.0);
}

}  // namespace

namespace {

// top is the axis maximum in milliseconds and step the tick interval expected for it.
struct TickRow {
    std::string name;
    double top;
    double step;
};

class ResponseAxisTicks : public ::testing::TestWithParam<TickRow> {};

}  // namespace

// The response-time axis keeps its maximum (the slowest × 1.2, at least 50)
// and labels round steps below it.
TEST_P(ResponseAxisTicks, AreRoundStepsOfAtMostFive) {
    const double step = ServiceChartsPanel::roundTickInterval(GetParam().top);
    EXPECT_DOUBLE_EQ(step, GetParam().step);
    // The margin keeps a quotient that lands exactly on the limit, such as 1000 / 200 = 5, from
    // failing through floating-point rounding.
    EXPECT_LE(GetParam().top / step, ServiceChartsPanel::kMostTicks + 1e-9);
}

INSTANTIATE_TEST_SUITE_P(Maxima, ResponseAxisTicks,
                         ::testing::Values(TickRow{"theLeastMaximum", 50, 10},
                                           TickRow{"justAboveIt", 61.2, 20},
                                           TickRow{"aSlowService", 1480.8, 500},
                                           TickRow{"aRoundOne", 1000, 200},
                                           TickRow{"underTwoSeconds", 1999.2, 500}),
                         [](const auto& row) { return row.param.name; });

TEST(ServiceChartsPanelAxis, UsesTheRoundStepForTheStatusesShown) {
    ServiceChartsPanel panel;
    MicroserviceStatus slow;
    slow.key = u"gateway"_qs;
    slow.health = ServiceHealth::Up;
    slow.responseTimeMs = 1234;
    panel.setStatuses({slow});
    // 1234 × 1.2 = 1480.8, the same maximum as the "aSlowService" row, so the panel must arrive at
    // the same step of 500.
    EXPECT_NEAR(panel.responseAxisMax(), 1480.8, 1e-9);
    EXPECT_DOUBLE_EQ(panel.responseTickInterval(), 500);
}

namespace {

// Every key the board shows, the longest among them.
const QStringList kBoardKeys = {u"gateway"_qs, u"eureka"_qs,      u"core"_qs,       u"cms-client"_qs,
                                u"employee"_qs, u"finance"_qs,    u"assets"_qs,     u"media"_qs,
                                u"report"_qs,   u"maintainer"_qs, u"audit"_qs,      u"sales"_qs,
                                u"insurance"_qs, u"project"_qs,   u"ai"_qs,         u"web-crawler"_qs,
                                u"legacy-sync"_qs};

// The texts drawn inside the response chart's view, with where they stand.
std::map<QString, QRectF> shownChartTexts(QChartView* view) {
    // The viewport is mapped into scene coordinates because the items' boxes are compared in
    // those.
    const QRectF visible = view->mapToScene(view->viewport()->rect()).boundingRect();
    std::map<QString, QRectF> texts;
    for (QGraphicsItem* item : view->scene()->items()) {
        QString text;
        // Qt's two text item classes have no common base that offers the text, so each is tried in
        // turn; other items leave the text empty and are skipped.
        if (auto* simple = dynamic_cast<QGraphicsSimpleTextItem*>(item)) {
            text = simple->text();
        } else if (auto* rich = dynamic_cast<QGraphicsTextItem*>(item)) {
            text = rich->toPlainText();
        }
        const QRectF box = item->sceneBoundingRect();
        // The whole box must lie inside the view, so a label cut off at the edge counts as not
        // shown.
        if (!text.isEmpty() && item->isVisible() && visible.contains(box)) {
            texts[text] = box;
        }
    }
    return texts;
}

// The parameter is the panel's width in pixels.
class ServiceChartKeys : public ::testing::TestWithParam<int> {};

// Each bar is labelled below the plot with its key, the first and the last
// included, in the order of the bars, at both arrangements of the cards.
TEST_P(ServiceChartKeys, LabelEveryBarInsideTheChart) {
    ServiceChartsPanel panel;
    panel.resize(GetParam(), 600);
    std::vector<MicroserviceStatus> statuses;
    for (const QString& key : kBoardKeys) {
        MicroserviceStatus status;
        status.key = key;
        status.health = key == u"ai"_qs ? ServiceHealth::Down : ServiceHealth::Up;
        // The time depends on the key's length, which gives bars of differing heights: 54 ms for
        // "ai", 117 ms for "legacy-sync".
        status.responseTimeMs = 40 + 7 * key.size();
        statuses.push_back(status);
    }
    panel.setStatuses(statuses);
    panel.show();
    // The layout and the chart settle while events are processed; geometry read earlier could be
    // out of date.
    QCoreApplication::processEvents();
    auto* card = panel.findChild<QWidget*>(u"responseChartCard"_qs);
    ASSERT_NE(card, nullptr);
    auto* view = card->findChild<QChartView*>();
    ASSERT_NE(view, nullptr);
    const QRectF plot = view->chart()->plotArea();
    const std::map<QString, QRectF> texts = shownChartTexts(view);
    qreal lastEnd = -1;
    for (const QString& key : kBoardKeys) {
        SCOPED_TRACE(key.toStdString());
        const auto found = texts.find(key);
        // Has to be an ASSERT, because the lines below dereference the iterator.
        ASSERT_NE(found, texts.end());
        EXPECT_GE(found->second.top(), plot.bottom());
        // Right edges that strictly grow from key to key show that the labels stand in the order
        // of the bars.
        EXPECT_GT(found->second.right(), lastEnd);
        lastEnd = found->second.right();
    }
}

// The wide case is derived from the constant and so stays above it if it changes. 700 is fixed and
// must stay below it, or the stacked arrangement is no longer covered.
INSTANTIATE_TEST_SUITE_P(Widths, ServiceChartKeys,
                         ::testing::Values(700, ServiceChartsPanel::kSideBySideWidth + 380),
                         [](const auto& row) { return "width" + std::to_string(row.param); });

}  // namespace

namespace {

struct Answer {
    const char* key;
    ServiceHealth health;
    int64_t milliseconds;
};

// The statuses answered so far, in table order, the later answer of a key
// in place of its earlier one.
std::vector<MicroserviceStatus> answeredSoFar(const std::vector<Answer>& answers) {
    std::vector<MicroserviceStatus> shown;
    for (const QString& key : kBoardKeys) {
        // Walking backwards and stopping at the first match picks the newest answer. After gateway
        // 900, core 60, gateway 30 the result is gateway 30, core 60. A key that is not in
        // kBoardKeys is left out, so new rows must use keys from that list.
        for (auto it = answers.rbegin(); it != answers.rend(); ++it) {
            if (key == QString::fromLatin1(it->key)) {
                MicroserviceStatus status;
                status.key = key;
                status.health = it->health;
                status.responseTimeMs = it->milliseconds;
                shown.push_back(status);
                break;
            }
        }
    }
    return shown;
}

// The charts shown, as drawn.
QList<QImage> chartsPictures(ServiceChartsPanel& panel) {
    QCoreApplication::processEvents();
    QList<QImage> pictures;
    for (QChartView* view : panel.findChildren<QChartView*>()) {
        // A hidden chart adds no picture, so two boards that differ in which charts they show also
        // differ in the length of their lists.
        if (view->isVisible()) {
            pictures.append(view->viewport()->grab().toImage());
        }
    }
    return pictures;
}

// Both boards in the comparison are sized here, because pictures of different sizes would never be
// equal.
void showWide(ServiceChartsPanel& panel) {
    panel.resize(ServiceChartsPanel::kSideBySideWidth + 100, 600);
    panel.show();
    QCoreApplication::processEvents();
}

struct AnswerRun {
    const char* name;
    // Each step's answers; an empty step is a reload, which clears the board.
    std::vector<std::vector<Answer>> steps;
};

void PrintTo(const AnswerRun& run, std::ostream* out) {
    *out << run.name;
}

class ServiceChartsAnswers : public ::testing::TestWithParam<AnswerRun> {};

// The charts follow the answers as they come, one at a time, and end where
// a board given only the last load's answers at once starts.
TEST_P(ServiceChartsAnswers, EndAsTheLastLoadsAnswersDrawnAtOnce) {
    ServiceChartsPanel stepped;
    showWide(stepped);
    std::vector<Answer> load;
    // load holds the answers since the last reload. A filled step adds them one by one and hands
    // the panel the whole list each time, with events processed in between so that intermediate
    // states take effect. An empty step drops the list and shows an empty board. After the loop,
    // load holds just what the second board needs.
    for (const std::vector<Answer>& step : GetParam().steps) {
        if (step.empty()) {
            load.clear();
        }
        for (const Answer& answer : step) {
            load.push_back(answer);
            stepped.setStatuses(answeredSoFar(load));
            QCoreApplication::processEvents();
        }
        if (step.empty()) {
            stepped.setStatuses({});
            QCoreApplication::processEvents();
        }
    }
    ServiceChartsPanel whole;
    showWide(whole);
    whole.setStatuses(answeredSoFar(load));
    const auto steppedBars = stepped.responseBars();
    const auto wholeBars = whole.responseBars();
    // Guards the loop below, which indexes both lists by the size of one.
    ASSERT_EQ(steppedBars.size(), wholeBars.size());
    for (qsizetype i = 0; i < wholeBars.size(); ++i) {
        EXPECT_EQ(steppedBars[i].key, wholeBars[i].key);
        EXPECT_EQ(steppedBars[i].milliseconds, wholeBars[i].milliseconds);
        EXPECT_EQ(steppedBars[i].color, wholeBars[i].color);
    }
    // Exact equality is intended: both maxima come from the same final times, so a difference
    // means something of an earlier state was kept.
    EXPECT_EQ(stepped.responseAxisMax(), whole.responseAxisMax());
    EXPECT_EQ(stepped.showsPie(), whole.showsPie());
    EXPECT_EQ(stepped.showsResponseTimes(), whole.showsResponseTimes());
    // Compared inside EXPECT_TRUE, so a failure does not try to print the images.
    EXPECT_TRUE(chartsPictures(stepped) == chartsPictures(whole));
}

constexpr auto kUp = ServiceHealth::Up;
constexpr auto kDown = ServiceHealth::Down;
constexpr auto kUnknown = ServiceHealth::Unknown;

// The 900 ms answers are there to stretch the axis to 1080 before they go away. When gateway's
// second answer of 30 replaces the first, the slowest is core's 60 and the axis must come back to
// 72; after the reload with eureka at 70 it must come back to 84. The last run ends on a reload,
// so both boards finish empty.
INSTANTIATE_TEST_SUITE_P(
    Runs, ServiceChartsAnswers,
    ::testing::Values(
        AnswerRun{"outOfTableOrder",
                  {{{"core", kUp, 80},
                    {"gateway", kUp, 120},
                    {"legacy-sync", kDown, 300},
                    {"eureka", kUnknown, 40},
                    {"cms-client", kUp, 95}}}},
        AnswerRun{"aLaterAnswerOfAKeyReplacesItsBar",
                  {{{"gateway", kUp, 900}, {"core", kUp, 60}, {"gateway", kDown, 30}}}},
        AnswerRun{"aReloadLeavesNothingOfTheOldLoad",
                  {{{"gateway", kUp, 900}, {"core", kDown, 60}, {"web-crawler", kUnknown, 10}},
                   {},
                   {{"eureka", kUp, 70}, {"core", kUp, 20}}}},
        AnswerRun{"aReloadWithAnotherSetOfServices",
                  {{{"gateway", kUp, 50}, {"eureka", kUp, 60}},
                   {},
                   {{"ai", kDown, 400}, {"audit", kUp, 20}, {"gateway", kUnknown, 5}}}},
        AnswerRun{"aReloadWithNoAnswerYet", {{{"gateway", kUp, 50}}, {}}}),
    [](const auto& row) { return std::string(row.param.name); });

}  // namespace
