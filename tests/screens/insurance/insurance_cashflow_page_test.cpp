// The cash-flow page against the test application server: the period asked
// for, the totals and both charts from the answer, the gate, and the latest
// period's answer winning over a slower earlier one.

#include "screens/insurance/insurance_cashflow_page.h"

#include <gtest/gtest.h>

#include "config/app_colors.h"
#include "insurance_screen_fixture.h"
#include "support/gtest_printers.h"
#include "widgets/app_choice_chip.h"
#include "widgets/app_empty_state.h"

namespace {

const std::string kCashflowPath = "/insurance-report/cashflow";

// Consecutive days from 1 May 2024 with figures that can be worked out from the index: index 6 is
// 7 May with income 700, expense 40 and cumulative 420. The cumulative value is deliberately
// simple and not the running sum of income less expense, which would be 220 on the second day
// instead of 120, so the line chart must take the server's figure.
Json cashflowDays(int count) {
    Json days = Json::array();
    for (int i = 0; i < count; ++i) {
        const QDate date = QDate(2024, 5, 1).addDays(i);
        days.push_back({{"date", date.toString(Qt::ISODate).toStdString()},
                        {"income", 100 * (i + 1)},
                        {"expense", 40},
                        {"cumulative", 60 * (i + 1)}});
    }
    return days;
}

// Null days leave the "days" key out altogether, which is not the same as an empty array. The
// totals are given separately and need not match the days, so a page that added them up itself
// would be noticed.
Json cashflowAnswer(double income, double expense, double net, Json days) {
    Json answer{{"totalIncome", income}, {"totalExpense", expense}, {"net", net}};
    if (!days.is_null()) {
        answer["days"] = std::move(days);
    }
    return answer;
}

class InsuranceCashflowPageTest : public InsuranceScreenTest {
protected:
    // Held answers are released first: a page whose request is still held never stops loading, and
    // the wait below would run out.
    void TearDown() override {
        server.releaseHeld();
        if (auto* shownPage = qobject_cast<InsuranceCashflowPage*>(screen.data())) {
            EXPECT_TRUE(waitUntil([shownPage] { return !shownPage->isLoading(); }));
        }
        InsuranceScreenTest::TearDown();
    }

    // Does not wait for the load, so a test can act while the first request is still open. Other
    // tests call waitLoaded before reading the page.
    InsuranceCashflowPage* open() { return openScreen(new InsuranceCashflowPage); }
    // The content built after the load shows on the next turn of the loop.
    bool waitLoaded(InsuranceCashflowPage* shownPage) {
        return settledWhen([shownPage] { return !shownPage->isLoading(); });
    }
    // Both charts are of one class and told apart by object name. Null means that the chart is not
    // shown.
    InsuranceCashflowChart* chart(const char* name) const {
        return find<InsuranceCashflowChart>(QString::fromUtf8(name));
    }
    // Loads once with success, then presses the 90-day chip into the given failure. It checks that
    // the message is shown and that the figures and bars of the first load stay. A times value of
    // -1 keeps failing for as long as requests come.
    void failAfterALoad(ScriptedResponse failure, int times, const QString& shown) {
        server.script("GET", kCashflowPath,
                      ScriptedResponse::json(200, cashflowAnswer(900, 100, 800, cashflowDays(2))));
        InsuranceCashflowPage* shownPage = open();
        ASSERT_TRUE(waitLoaded(shownPage));
        // Scripted only after the first load has ended, so that the opening request cannot take
        // the failure.
        server.script("GET", kCashflowPath, std::move(failure), times);
        press(u"insuranceCashflowChip_90"_qs);
        ASSERT_TRUE(waitLoaded(shownPage));
        EXPECT_TRUE(bars->contains(shown)) << bars->messages().join(u" | ").toStdString();
        EXPECT_EQ(metric("insuranceCashflowIncome"), u"900,00 ₺"_qs);
        EXPECT_NE(chart("insuranceCashflowBars"), nullptr);
    }
    // Messages of all empty states on screen, one for each, so their number can be checked as well
    // as their text.
    QStringList emptyStates() const {
        QStringList found;
        for (AppEmptyState* state : shown<AppEmptyState>(QString())) {
            found.append(state->messageLabel()->text());
        }
        return found;
    }
};

TEST_F(InsuranceCashflowPageTest, OpensOnThirtyDaysAndEachChipAsksItsDays) {
    // The -1 serves the same answer to each of the four requests this test causes: 30, 180, 180
    // again and 7 days.
    server.script("GET", kCashflowPath,
                  ScriptedResponse::json(200, cashflowAnswer(0, 0, 0, cashflowDays(3))), -1);
    InsuranceCashflowPage* shownPage = open();
    ASSERT_TRUE(waitLoaded(shownPage));
    // Opening the page must cause a single request, which is the base for the count of three
    // further down.
    ASSERT_EQ(server.requestsTo("GET", kCashflowPath).size(), 1u);
    EXPECT_EQ(server.lastRequest().queryParameter("days"), "30");
    EXPECT_TRUE(find<AppChoiceChip>(u"insuranceCashflowChip_30"_qs)->isChecked());

    press(u"insuranceCashflowChip_180"_qs);
    ASSERT_TRUE(waitLoaded(shownPage));
    EXPECT_EQ(server.lastRequest().queryParameter("days"), "180");
    EXPECT_EQ(shownPage->days(), 180);
    EXPECT_TRUE(find<AppChoiceChip>(u"insuranceCashflowChip_180"_qs)->isChecked());
    EXPECT_FALSE(find<AppChoiceChip>(u"insuranceCashflowChip_30"_qs)->isChecked());

    // The chosen chip again loads again.
    press(u"insuranceCashflowChip_180"_qs);
    ASSERT_TRUE(waitLoaded(shownPage));
    // One request on opening and two for the 180-day chip, which is not ignored when it is already
    // chosen.
    EXPECT_EQ(server.requestsTo("GET", kCashflowPath).size(), 3u);
    press(u"insuranceCashflowChip_7"_qs);
    ASSERT_TRUE(waitLoaded(shownPage));
    EXPECT_EQ(server.lastRequest().queryParameter("days"), "7");
}

// The net of -0.01 is not 1500.5 less 280, so the card can only be showing the server's own
// figure. It is also the smallest loss the two decimals can show, and it already takes the danger
// colour.
TEST_F(InsuranceCashflowPageTest, TotalsAndChartsFollowTheAnswer) {
    server.script("GET", kCashflowPath,
                  ScriptedResponse::json(200, cashflowAnswer(1500.5, 280, -0.01, cashflowDays(7))));
    InsuranceCashflowPage* shownPage = open();
    ASSERT_TRUE(waitLoaded(shownPage));
    EXPECT_EQ(metric("insuranceCashflowIncome"), u"1.500,50 ₺"_qs);
    EXPECT_EQ(metric("insuranceCashflowExpense"), u"280,00 ₺"_qs);
    EXPECT_EQ(metric("insuranceCashflowNet"), u"-0,01 ₺"_qs);
    EXPECT_EQ(find<AppMetricCard>(u"insuranceCashflowNet"_qs)->color(),
              QColor::fromRgba(AppColors::kDanger));

    InsuranceCashflowChart* barChart = chart("insuranceCashflowBars");
    InsuranceCashflowChart* line = chart("insuranceCashflowLine");
    ASSERT_NE(barChart, nullptr);
    ASSERT_NE(line, nullptr);
    for (InsuranceCashflowChart* drawn : {barChart, line}) {
        // Seven rows are too many for a label each, so every second one is labelled. Both charts
        // share this rule, which keeps their dates in line.
        EXPECT_EQ(drawn->labelledIndices(), (QList<int>{0, 2, 4, 6}));
        // Day and month without leading zeros: index 2 is 3 May and reads "3.5".
        EXPECT_EQ(drawn->bottomLabels(), (QStringList{u"1.5"_qs, u"3.5"_qs, u"5.5"_qs, u"7.5"_qs}));
    }
    EXPECT_EQ(barChart->barPixelWidth(), 7);
    // A point's x is the row's index, not its date, and its y is the amount: the seventh day has
    // 100 * 7 = 700.
    EXPECT_EQ(barChart->incomePoints().value(6), QPointF(6, 700));
    EXPECT_EQ(barChart->expensePoints().value(0), QPointF(0, 40));
    EXPECT_EQ(line->linePoints().size(), 7);
    // The fourth day's cumulative value as sent: 60 * 4 = 240.
    EXPECT_EQ(line->linePoints().value(3), QPointF(3, 240));
    // Whole steps from 0 past the highest value, in thousands from 1000 up.
    EXPECT_EQ(barChart->leftLabels(), (QStringList{u"0"_qs, u"200"_qs, u"400"_qs, u"600"_qs,
                                               u"800"_qs}));
    // Each chart has a scale of its own. The line's highest value is 60 * 7 = 420, so steps of 100
    // end at 500, while the bars reach 700 and end at 800 in steps of 200.
    EXPECT_EQ(line->leftLabels(), (QStringList{u"0"_qs, u"100"_qs, u"200"_qs, u"300"_qs,
                                               u"400"_qs, u"500"_qs}));
}

// More rows mean narrower bars: 7 pixels for a week in the test above, 4 for 31 rows and 2 for
// 181. The number of labels stays at six for both lengths here.
TEST_F(InsuranceCashflowPageTest, LongPeriodsNarrowTheBarsAndSpreadTheLabels) {
    struct Case {
        int rows;
        int width;
        int labelled;
    };
    for (const Case& c : {Case{31, 4, 6}, Case{181, 2, 6}}) {
        server.script("GET", kCashflowPath,
                      ScriptedResponse::json(200, cashflowAnswer(1, 1, 0, cashflowDays(c.rows))));
        InsuranceCashflowPage* shownPage = open();
        ASSERT_TRUE(waitLoaded(shownPage));
        InsuranceCashflowChart* barChart = chart("insuranceCashflowBars");
        ASSERT_NE(barChart, nullptr);
        EXPECT_EQ(barChart->barPixelWidth(), c.width) << c.rows;
        EXPECT_EQ(barChart->labelledIndices().size(), c.labelled) << c.rows;
        if (c.rows == 181) {
            // A step of 31 over 181 rows labels 0, 31, 62, 93, 124 and 155, which makes the six
            // labels; a step of 30 would give a seventh at 180.
            EXPECT_EQ(barChart->labelledIndices().value(1), 31);
            // 181 * 100 at most: thousands on the left.
            EXPECT_EQ(barChart->leftLabels().last(), u"20k"_qs);
        }
        // The page goes before the next round opens its own, so that chart() cannot find this
        // round's chart under the same name.
        delete screen;
    }
}

// A missing list of days is no failure: the totals are still filled in, and each chart gives way
// to its own empty message, hence the same text twice.
TEST_F(InsuranceCashflowPageTest, WithoutDaysBothChartsAreEmptyAndTheTotalsShow) {
    server.script("GET", kCashflowPath,
                  ScriptedResponse::json(200, cashflowAnswer(250, 0, 0, Json())));
    InsuranceCashflowPage* shownPage = open();
    ASSERT_TRUE(waitLoaded(shownPage));
    EXPECT_EQ(emptyStates(), (QStringList{u"Kayıt bulunamadı."_qs, u"Kayıt bulunamadı."_qs}));
    EXPECT_EQ(chart("insuranceCashflowBars"), nullptr);
    EXPECT_EQ(metric("insuranceCashflowIncome"), u"250,00 ₺"_qs);
    EXPECT_EQ(metric("insuranceCashflowNet"), u"0,00 ₺"_qs);
    // A net of exactly zero counts as no loss and takes the success colour.
    EXPECT_EQ(find<AppMetricCard>(u"insuranceCashflowNet"_qs)->color(),
              QColor::fromRgba(AppColors::kSuccess));
}

TEST_F(InsuranceCashflowPageTest, WithoutTheEditRightNothingIsAsked) {
    // The right is taken away before the page is opened, since the request would otherwise go out
    // on opening.
    grant({insuranceScreenRole("Viewer")});
    InsuranceCashflowPage* shownPage = open();
    ASSERT_TRUE(waitLoaded(shownPage));
    // One more turn of the loop gives a request that was only queued the chance to go out before
    // the count.
    QApplication::processEvents();
    EXPECT_TRUE(server.requestsTo("GET", kCashflowPath).empty());
    // Exactly one message: the gate replaces the whole content, so the charts' own empty messages
    // do not appear beside it, and the chips are missing too.
    EXPECT_EQ(emptyStates(), QStringList{u"Bu ekranı görüntüleme yetkiniz yok."_qs});
    EXPECT_EQ(find<AppChoiceChip>(u"insuranceCashflowChip_30"_qs), nullptr);
}

TEST_F(InsuranceCashflowPageTest, ARefusedLoadKeepsTheFiguresAndShowsTheServersMessage) {
    // The answer carries a message, so the user reads the server's text and not the page's general
    // one.
    failAfterALoad(ScriptedResponse::json(409, {{"message", "Rapor hazırlanıyor."}}), 1,
                   u"Rapor hazırlanıyor."_qs);
}

TEST_F(InsuranceCashflowPageTest, ALoadWithoutAnAnswerKeepsTheFiguresAndSaysSo) {
    // Every try fails (a dropped connection is tried again).
    failAfterALoad(ScriptedResponse::closeConnection(), -1, u"Nakit akışı yüklenemedi."_qs);
}

// A slow answer for 30 days that arrives after the answer for 7 days must
// not put its figures under the "7 Gün" chip.
TEST_F(InsuranceCashflowPageTest, TheLatestPeriodWinsOverASlowerEarlierAnswer) {
    // Answers are handed out in the order they were scripted: the opening request for 30 days gets
    // the late one, the chip's request for 7 days the immediate one.
    server.script("GET", kCashflowPath,
                  late(ScriptedResponse::json(200, cashflowAnswer(3000, 0, 3000, cashflowDays(30)))));
    server.script("GET", kCashflowPath,
                  ScriptedResponse::json(200, cashflowAnswer(700, 0, 700, cashflowDays(7))));
    InsuranceCashflowPage* shownPage = open();
    // The first request must be held before the chip is pressed. Otherwise the 7-day request could
    // come first and take the slow answer.
    ASSERT_TRUE(waitUntil([this] { return server.heldCount() == 1; }));
    press(u"insuranceCashflowChip_7"_qs);
    ASSERT_TRUE(waitUntil([this] { return metric("insuranceCashflowIncome") == u"700,00 ₺"_qs; }));

    answerLate();
    // Without this wait the checks below would pass simply because the late answer had not been
    // handled yet.
    ASSERT_TRUE(waitForBackgroundWork());
    EXPECT_EQ(shownPage->days(), 7);
    EXPECT_EQ(metric("insuranceCashflowIncome"), u"700,00 ₺"_qs);
    ASSERT_NE(chart("insuranceCashflowBars"), nullptr);
    // Seven points, not thirty, show that the charts kept the later period along with the totals.
    EXPECT_EQ(chart("insuranceCashflowBars")->incomePoints().size(), 7);
    EXPECT_FALSE(shownPage->isLoading());
}

}  // namespace
