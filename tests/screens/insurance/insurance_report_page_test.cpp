// The profit and loss page against the test application server: the periods
// it asks for, the picking rules, the totals, rings and table from the
// answer, the gate, the CSV file, and the latest period's answer winning.

#include "screens/insurance/insurance_report_page.h"

#include <gtest/gtest.h>

#include <QCalendarWidget>
#include <QFile>
#include <QPushButton>
#include <QTemporaryDir>

#include "config/app_colors.h"
#include "insurance_screen_fixture.h"
#include "support/gtest_printers.h"
#include "support/recording_file_dialogs.h"
#include "support/screen_window.h"
#include "support/test_fixtures.h"
#include "widgets/app_button.h"
#include "widgets/app_empty_state.h"
#include "widgets/date_picker_dialog.h"
#include "widgets/app_icon_action.h"
#include "widgets/insurance/insurance_ring_chart.h"

namespace {

using Range = InsuranceReportPage::Range;
using Quick = InsuranceReportPage::QuickRange;

// As in the recorded requests, the path stands without its query; asked() reads the two dates from
// the query.
const std::string kProfitLossPath = "/insurance-report/profit-loss";

// Expects dates such as "2026-03-15". Text that does not parse gives an invalid QDate, so a typing
// slip in a case does not stop the test by itself.
QDate reportDate(const char* iso) {
    return QDate::fromString(QString::fromUtf8(iso), Qt::ISODate);
}

// --- periods and picking ---------------------------------------------------------

struct ReportPeriodCase {
    const char* today;
    Quick choice;
    // Both ends belong to the period: last month seen from 15 March 2026 runs from 1 to 28
    // February.
    const char* from;
    const char* to;
};

// The choices are worked out by a static function from a given day, so these cases need neither
// the page nor the server.
class InsuranceReportPeriods : public ::testing::TestWithParam<ReportPeriodCase> {};

TEST_P(InsuranceReportPeriods, QuickChoicesGiveTheirDays) {
    const ReportPeriodCase& c = GetParam();
    // This month and this year end on today's date, while last month ends on its own last day.
    EXPECT_EQ(InsuranceReportPage::quickRange(c.choice, reportDate(c.today)),
              Range(reportDate(c.from), reportDate(c.to)));
}

// From 10 January 2027 last month falls in the previous year, 2026-12-01 to 2026-12-31. From 31
// March 2024 it must still be the whole of February, although February has no 31st.
INSTANTIATE_TEST_SUITE_P(
    Days, InsuranceReportPeriods,
    ::testing::Values(ReportPeriodCase{"2026-03-15", Quick::ThisMonth, "2026-03-01", "2026-03-15"},
                      ReportPeriodCase{"2026-03-15", Quick::LastMonth, "2026-02-01", "2026-02-28"},
                      ReportPeriodCase{"2026-03-15", Quick::Year, "2026-01-01", "2026-03-15"},
                      ReportPeriodCase{"2027-01-10", Quick::ThisMonth, "2027-01-01", "2027-01-10"},
                      ReportPeriodCase{"2027-01-10", Quick::LastMonth, "2026-12-01", "2026-12-31"},
                      ReportPeriodCase{"2027-01-10", Quick::Year, "2027-01-01", "2027-01-10"},
                      ReportPeriodCase{"2024-03-31", Quick::LastMonth, "2024-02-01",
                                       "2024-02-29"}));

// The picked date is kept and the other end gives way when the two would cross. With 1 to 15
// March, a start on 20 March pulls the end to 20 March, and an end on 1 January pulls the start
// back to 1 January.
TEST(InsuranceReportPick, AStartPastTheEndOrAnEndBeforeTheStartMovesTheOther) {
    const Range march{reportDate("2026-03-01"), reportDate("2026-03-15")};
    struct Case {
        // Tells which end was picked; the other end comes from the March range.
        bool isStart;
        const char* picked;
        const char* from;
        const char* to;
    };
    // The last case picks the start on the end itself, a period of one day that is valid and moves
    // nothing.
    for (const Case& c : {Case{true, "2026-03-20", "2026-03-20", "2026-03-20"},
                          Case{false, "2026-01-01", "2026-01-01", "2026-01-01"},
                          Case{true, "2026-03-05", "2026-03-05", "2026-03-15"},
                          Case{false, "2026-03-31", "2026-03-01", "2026-03-31"},
                          Case{true, "2026-03-15", "2026-03-15", "2026-03-15"}}) {
        // Each pass starts again from the same March range. The streamed text names the failing
        // case, since all of them share this line.
        EXPECT_EQ(InsuranceReportPage::pickedRange(march, c.isStart, reportDate(c.picked)),
                  Range(reportDate(c.from), reportDate(c.to)))
            << c.isStart << " " << c.picked;
    }
}

TEST(InsuranceReportCsv, FileNameAndCellsOfAnAnswer) {
    // Both ends of the period go into the name, so files for different periods do not share one.
    EXPECT_EQ(InsuranceReportPage::csvFileName({reportDate("2026-03-01"), reportDate("2026-03-31")}),
              u"kar-zarar-2026-03-01_2026-03-31.csv"_qs);
    // The header line alone without categories.
    EXPECT_EQ(InsuranceReportPage::csvOf(Json::object()),
              QByteArray("\xEF\xBB\xBF") + "Kategori;T\xC3\xBCr;Tutar\n");
    // A category that is no text is written as its JSON text; none as an empty cell.
    const Json odd{{"categories",
                    {{{"category", 42}, {"type", "INCOME"}, {"amount", 1}},
                     {{"type", "EXPENSE"}}}}};
    // Compares just the end of the text, as the header is checked above. The second category has
    // no amount, which is written as 0.00.
    EXPECT_TRUE(InsuranceReportPage::csvOf(odd).endsWith("\"42\";Gelir;1.00\n\"\";Gider;0.00\n"))
        << InsuranceReportPage::csvOf(odd).toStdString();
}

// --- the page ----------------------------------------------------------------------

Json reportCategory(const char* category, const char* type, Json amount) {
    Json made{{"category", category}, {"type", type}};
    // A null amount leaves the key out altogether, which is how a test gets a category without an
    // amount.
    if (!amount.is_null()) {
        made["amount"] = std::move(amount);
    }
    return made;
}

// The totals are given apart from the categories and need not agree with them, so a test can tell
// a figure taken from the answer from one the page added up.
Json reportAnswer(double income, double expense, double net, Json categories) {
    Json answer{{"totalIncome", income}, {"totalExpense", expense}, {"net", net}};
    // Calls that pass {} hand over a null Json, so the answer has no "categories" key at all, not
    // an empty list.
    if (!categories.is_null()) {
        answer["categories"] = std::move(categories);
    }
    return answer;
}

// The clock stands at 15 March 2026, so opening the page asks for 1 to 15 March. Tests script the
// answer before open(), wait with waitLoaded(), and then compare the dates asked for with the
// figures shown.
class InsuranceReportPageTest : public InsuranceScreenTest {
protected:
    // The base class is set up first and the clock then fixed, before any test opens the page that
    // reads it.
    void SetUp() override {
        InsuranceScreenTest::SetUp();
        clock.set(DateTime::local(2026, 3, 15, 10, 0).microsecondsSinceEpoch());
    }

    // Releases held answers before waiting, as a load waiting on one would not finish. The cast
    // gives null when no report page is open, and then there is nothing to wait for.
    void TearDown() override {
        server.releaseHeld();
        if (auto* shownPage = qobject_cast<InsuranceReportPage*>(screen.data())) {
            EXPECT_TRUE(waitUntil([shownPage] { return !shownPage->isLoading(); }));
        }
        InsuranceScreenTest::TearDown();
    }

    InsuranceReportPage* open() { return openScreen(new InsuranceReportPage); }
    // The content built after the load shows on the next turn of the loop.
    bool waitLoaded(InsuranceReportPage* shownPage) {
        return settledWhen([shownPage] { return !shownPage->isLoading(); });
    }
    // Reads the server's latest request whatever its path, so it belongs right after a load. A
    // missing parameter comes back as an empty string.
    std::pair<std::string, std::string> asked() const {
        const RecordedRequest last = server.lastRequest();
        return {last.queryParameter("from").value_or(""), last.queryParameter("to").value_or("")};
    }
    // Loads 500 for March, then lets the load for last month fail in the given way. The message
    // must appear, the old figures stay, and the date button already shows the new period. The
    // `times` argument lets a failure also cover repeated tries.
    void failAfterALoad(ScriptedResponse failure, int times, const QString& shown) {
        server.script("GET", kProfitLossPath,
                      ScriptedResponse::json(200, reportAnswer(500, 0, 500, {})));
        InsuranceReportPage* shownPage = open();
        ASSERT_TRUE(waitLoaded(shownPage));
        // Scripted after the first load has finished, so the failure can meet just the second one.
        server.script("GET", kProfitLossPath, std::move(failure), times);
        press(u"insuranceReportLastMonth"_qs);
        ASSERT_TRUE(waitLoaded(shownPage));
        EXPECT_TRUE(bars->contains(shown)) << bars->messages().join(u" | ").toStdString();
        EXPECT_EQ(metric("insuranceReportIncome"), u"500,00 ₺"_qs);
        // February's start is shown although its figures never came: the dates change with the
        // choice, not with the answer.
        EXPECT_EQ(find<AppButton>(u"insuranceReportFrom"_qs)->text(), u"Başlangıç: 01.02.2026"_qs);
    }
    // Gives the texts in the order the page shows them, so a test can tell the charts' messages
    // from the table's.
    QStringList emptyStates() const {
        QStringList found;
        for (AppEmptyState* state : shown<AppEmptyState>(QString())) {
            found.append(state->messageLabel()->text());
        }
        return found;
    }
    // Null when the card is missing and also when it holds no chart, so callers check the pointer
    // before using it.
    InsuranceRingChart* ring(const char* card) const {
        auto* holder = find<QWidget>(QString::fromUtf8(card));
        return holder ? holder->findChild<InsuranceRingChart*>() : nullptr;
    }
    // Joins each table line into one string such as "1 | Gelir | 10,00 ₺", so category, type and
    // amount are compared together.
    QStringList tableLines() const {
        QStringList found;
        for (QWidget* line : shown<QWidget>(u"insuranceReportLine"_qs)) {
            found.append(rowText(line, "insuranceReportCategory") + u" | "_qs +
                         tagsOf(line).join(u",") + u" | "_qs +
                         rowText(line, "insuranceReportAmount"));
        }
        return found;
    }
};

TEST_F(InsuranceReportPageTest, OpensOnThisMonthAndTheQuickChoicesAskTheirDays) {
    // Three loads follow, the opening one and one for each of two presses, and -1 answers them
    // all.
    server.script("GET", kProfitLossPath, ScriptedResponse::json(200, reportAnswer(0, 0, 0, {})), -1);
    InsuranceReportPage* shownPage = open();
    ASSERT_TRUE(waitLoaded(shownPage));
    EXPECT_EQ(asked(), std::make_pair(std::string("2026-03-01"), std::string("2026-03-15")));
    EXPECT_EQ(find<AppButton>(u"insuranceReportFrom"_qs)->text(), u"Başlangıç: 01.03.2026"_qs);
    EXPECT_EQ(find<AppButton>(u"insuranceReportTo"_qs)->text(), u"Bitiş: 15.03.2026"_qs);

    press(u"insuranceReportLastMonth"_qs);
    ASSERT_TRUE(waitLoaded(shownPage));
    EXPECT_EQ(asked(), std::make_pair(std::string("2026-02-01"), std::string("2026-02-28")));
    EXPECT_EQ(find<AppButton>(u"insuranceReportTo"_qs)->text(), u"Bitiş: 28.02.2026"_qs);

    press(u"insuranceReportYear"_qs);
    ASSERT_TRUE(waitLoaded(shownPage));
    EXPECT_EQ(asked(), std::make_pair(std::string("2026-01-01"), std::string("2026-03-15")));
    // Exactly three requests: a choice that loaded twice would still show the right dates and be
    // caught just here.
    EXPECT_EQ(server.requestsTo("GET", kProfitLossPath).size(), 3u);
}

TEST_F(InsuranceReportPageTest, APickedStartPastTheEndMovesBothAndLoads) {
    server.script("GET", kProfitLossPath, ScriptedResponse::json(200, reportAnswer(0, 0, 0, {})), -1);
    InsuranceReportPage* shownPage = open();
    ASSERT_TRUE(waitLoaded(shownPage));
    press(u"insuranceReportFrom"_qs);
    auto* picker = waitForDialogOn<DatePickerDialog>(window);
    ASSERT_NE(picker, nullptr);
    // The dialog opens on the current start of the period, not on today.
    EXPECT_EQ(picker->calendar()->selectedDate(), QDate(2026, 3, 1));
    // 20 March lies past the current end of 15 March, so the end has to move along with it.
    picker->calendar()->setSelectedDate(QDate(2026, 3, 20));
    picker->findChild<QPushButton*>(u"datePickerOk"_qs)->click();
    // The second request is awaited first, because waitLoaded() alone could return before the new
    // load had begun.
    ASSERT_TRUE(waitUntil([this] { return server.requestsTo("GET", kProfitLossPath).size() == 2; }));
    ASSERT_TRUE(waitLoaded(shownPage));
    EXPECT_EQ(asked(), std::make_pair(std::string("2026-03-20"), std::string("2026-03-20")));
    EXPECT_EQ(find<AppButton>(u"insuranceReportTo"_qs)->text(), u"Bitiş: 20.03.2026"_qs);
}

TEST_F(InsuranceReportPageTest, TotalsRingsAndTableFollowTheAnswer) {
    Json categories = Json::array();
    // Nine incomes of 10 make 90 and are one more than the ring has colours, so the ninth shows
    // the repeat.
    for (int i = 1; i <= 9; ++i) {
        categories.push_back(reportCategory(QString::number(i).toUtf8().constData(), "INCOME", 10));
    }
    categories.push_back(reportCategory("Kira", "EXPENSE", 150));
    categories.push_back(reportCategory("Devir", "TRANSFER", 5));
    // The net is deliberately not the difference, as 90 less 155 would be -65. Showing -150 proves
    // that the page takes the figure from the answer.
    server.script("GET", kProfitLossPath,
                  ScriptedResponse::json(200, reportAnswer(90, 155, -150, categories)));
    InsuranceReportPage* shownPage = open();
    ASSERT_TRUE(waitLoaded(shownPage));
    EXPECT_EQ(metric("insuranceReportIncome"), u"90,00 ₺"_qs);
    EXPECT_EQ(metric("insuranceReportExpense"), u"155,00 ₺"_qs);
    EXPECT_EQ(metric("insuranceReportNet"), u"-150,00 ₺"_qs);
    // A net below zero is drawn in the danger colour; the test without categories shows that zero
    // still gets the success colour.
    EXPECT_EQ(find<AppMetricCard>(u"insuranceReportNet"_qs)->color(),
              QColor::fromRgba(AppColors::kDanger));

    InsuranceRingChart* income = ring("insuranceReportIncomeRing");
    InsuranceRingChart* expense = ring("insuranceReportExpenseRing");
    ASSERT_NE(income, nullptr);
    ASSERT_NE(expense, nullptr);
    ASSERT_EQ(income->sections().size(), 9);
    // The ninth takes the first colour again.
    EXPECT_EQ(income->sections()[8].color, income->sections()[0].color);
    EXPECT_EQ(income->sections()[0].color, QColor::fromRgba(AppColors::kTeal));
    EXPECT_NE(income->sections()[1].color, income->sections()[0].color);
    // Each income is 10 out of 90, a ninth of the circle, and 360 / 9 is 40 degrees.
    EXPECT_DOUBLE_EQ(income->sweeps()[0], 40.0);
    // Only "EXPENSE" in the expense ring; the table calls every other type expense.
    ASSERT_EQ(expense->sections().size(), 1);
    EXPECT_DOUBLE_EQ(expense->sections()[0].value, 150.0);
    const QStringList lines = tableLines();
    // Nine incomes, one expense and the transfer: the table keeps the type that the expense ring
    // leaves out.
    ASSERT_EQ(lines.size(), 11);
    EXPECT_EQ(lines[0], u"1 | Gelir | 10,00 ₺"_qs);
    EXPECT_EQ(lines[9], u"Kira | Gider | 150,00 ₺"_qs);
    EXPECT_EQ(lines[10], u"Devir | Gider | 5,00 ₺"_qs);
    EXPECT_TRUE(find<AppIconAction>(u"insuranceReportCsv"_qs)->isEnabled());
}

TEST_F(InsuranceReportPageTest, WithoutCategoriesTheChartsAndTableSayEmpty) {
    server.script("GET", kProfitLossPath, ScriptedResponse::json(200, reportAnswer(0, 0, 0, {})));
    InsuranceReportPage* shownPage = open();
    ASSERT_TRUE(waitLoaded(shownPage));
    // The two charts come first with the same text, and the table follows with its own.
    EXPECT_EQ(emptyStates(), (QStringList{u"Kayıt bulunamadı."_qs, u"Kayıt bulunamadı."_qs,
                                          u"Seçili aralıkta hareket yok."_qs}));
    EXPECT_EQ(metric("insuranceReportNet"), u"0,00 ₺"_qs);
    EXPECT_EQ(find<AppMetricCard>(u"insuranceReportNet"_qs)->color(),
              QColor::fromRgba(AppColors::kSuccess));
}

TEST_F(InsuranceReportPageTest, WithoutTheEditRightNothingIsAskedAndNothingExported) {
    // Granted before opening, as the page would otherwise send its first request at once. No
    // answer is scripted because none should be asked for.
    grant({insuranceScreenRole("Viewer")});
    InsuranceReportPage* shownPage = open();
    ASSERT_TRUE(waitLoaded(shownPage));
    // Runs work still queued on the event loop, so that a request sent late would be recorded
    // before the check.
    QApplication::processEvents();
    EXPECT_TRUE(server.requestsTo("GET", kProfitLossPath).empty());
    EXPECT_EQ(emptyStates(), QStringList{u"Bu ekranı görüntüleme yetkiniz yok."_qs});
    EXPECT_FALSE(find<AppIconAction>(u"insuranceReportCsv"_qs)->isEnabled());
}

TEST_F(InsuranceReportPageTest, TheCsvFileHoldsTheCategoriesAsSpreadsheetsReadThem) {
    // The rows cover a negative amount, a missing one, quotes inside a name, and names that start
    // with "=" or "-".
    server.script(
        "GET", kProfitLossPath,
        ScriptedResponse::json(
            200, reportAnswer(13234.5, -3, 13237.5,
                              {reportCategory("Kasko Komisyonu", "INCOME", 1234.5),
                               reportCategory("=SUM(A1)", "EXPENSE", -3),
                               reportCategory("Ofis \"Kira\"", "EXPENSE", Json()),
                               reportCategory("-X", "INCOME", 12000)})));
    RecordingFileDialogs fileDialogs;
    // Declared after the recorder it refers to, so it is undone before the recorder goes out of
    // scope.
    Registry::ScopedOverride<FileDialogs> dialogsOverride{fileDialogs};
    QTemporaryDir saveFolder;
    const QString target = saveFolder.filePath(u"rapor.csv"_qs);
    // The first dialog returns the target and the second returns nothing, which is how a cancelled
    // dialog looks to the page.
    fileDialogs.saveChoices = {target, std::nullopt};
    InsuranceReportPage* shownPage = open();
    ASSERT_TRUE(waitLoaded(shownPage));

    press(u"insuranceReportCsv"_qs);
    ASSERT_TRUE(waitUntil([this] { return bars->contains(u"CSV dosyası kaydedildi."_qs); }));
    ASSERT_EQ(fileDialogs.saved.size(), 1);
    EXPECT_EQ(fileDialogs.saved[0].title, u"Kâr/Zarar CSV"_qs);
    EXPECT_EQ(fileDialogs.saved[0].suggestedName, u"kar-zarar-2026-03-01_2026-03-15.csv"_qs);
    QFile written(target);
    ASSERT_TRUE(written.open(QIODevice::ReadOnly));
    // Compared byte for byte with a stored file, so the byte order mark, separators and line ends
    // count as well.
    EXPECT_EQ(written.readAll(), testFixtureBytes(u"kar_zarar_2026_03.csv"_qs));

    // A cancelled dialog says nothing.
    press(u"insuranceReportCsv"_qs);
    ASSERT_TRUE(waitUntil([&fileDialogs] { return fileDialogs.saved.size() == 2; }));
    QApplication::processEvents();
    // The first save left one message in the list; a second one would mean that the cancelled
    // dialog was reported as saved.
    EXPECT_EQ(bars->messages().count(u"CSV dosyası kaydedildi."_qs), 1);
}

TEST_F(InsuranceReportPageTest, ARefusedLoadKeepsTheFiguresUnderTheNewDates) {
    // The server's own message is what must be shown, and one scripted refusal is enough here.
    failAfterALoad(ScriptedResponse::json(409, {{"message", "Rapor hazırlanıyor."}}), 1,
                   u"Rapor hazırlanıyor."_qs);
}

TEST_F(InsuranceReportPageTest, ALoadWithoutAnAnswerKeepsTheFiguresAndSaysSo) {
    // Every try fails (a dropped connection is tried again).
    failAfterALoad(ScriptedResponse::closeConnection(), -1, u"Rapor yüklenemedi."_qs);
}

// A slow answer for March that arrives after February's must not put March's
// figures under February's dates.
TEST_F(InsuranceReportPageTest, TheLatestPeriodWinsOverASlowerEarlierAnswer) {
    // March's answer is held back until answerLate(). The one scripted after it serves the next
    // request, the one for February.
    server.script("GET", kProfitLossPath,
                  late(ScriptedResponse::json(200, reportAnswer(3000, 0, 3000, {}))));
    server.script("GET", kProfitLossPath,
                  ScriptedResponse::json(200, reportAnswer(200, 0, 200, {})));
    InsuranceReportPage* shownPage = open();
    // Makes sure that March's request has taken the held answer before February's is sent;
    // otherwise the two answers could change places.
    ASSERT_TRUE(waitUntil([this] { return server.heldCount() == 1; }));
    press(u"insuranceReportLastMonth"_qs);
    ASSERT_TRUE(waitUntil([this] { return metric("insuranceReportIncome") == u"200,00 ₺"_qs; }));

    answerLate();
    // March's answer has to be received and dealt with before the checks, or they would pass
    // without having tested anything.
    ASSERT_TRUE(waitForBackgroundWork());
    // The period and the figure are checked together, since the fault to catch is one of them
    // moving without the other.
    EXPECT_EQ(shownPage->range(), Range(reportDate("2026-02-01"), reportDate("2026-02-28")));
    EXPECT_EQ(metric("insuranceReportIncome"), u"200,00 ₺"_qs);
    // The dropped answer must not leave the page looking as if it were still loading.
    EXPECT_FALSE(shownPage->isLoading());
}

}  // namespace
