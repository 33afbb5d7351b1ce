// The renewal list against the test application server: the month it asks
// for, what loads and what only filters, the summary over all rows, the
// renewal marks changing rows in place, the CSV file, and an answer for a
// month already left arriving after the one shown.

#include "screens/insurance/insurance_renewal_report_page.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QTemporaryDir>

#include <cstdlib>

#include "insurance_screen_fixture.h"
#include "support/recording_file_dialogs.h"
#include "support/squeeze_counter.h"
#include "widgets/app_empty_state.h"
#include "widgets/app_icon_action.h"
#include "widgets/elided_label.h"
#include "widgets/staged_build.h"

namespace {

// Scripts and lookups of recorded requests use this path without its query, while a recorded
// target keeps the query. Expected targets therefore append "?" and the parameters.
constexpr const char* kRenewalDuePath = "/insurance-policy/due-report";

// The fields are merged over the id, and what a test leaves out stays out of the JSON, so a short
// row also exercises what the page makes of missing fields.
Json renewalRow(const char* id, Json fields) {
    Json row{{"policyId", id}};
    row.update(fields);
    return row;
}

// Tests script the server's answer first and then open the page, because opening already asks for
// a month. After that they press buttons by object name, wait for the page to settle, and compare
// the widgets with the recorded requests.
class InsuranceRenewalPageTest : public InsuranceScreenTest {
protected:
    // Held answers are let go first: a request still waiting on one would keep hasLoadsUnderWay()
    // true and the wait below would fail. The base class takes the screen and server down last,
    // once no load is running.
    void TearDown() override {
        server.releaseHeld();
        if (renewal) {
            InsuranceRenewalReportPage* shown = renewal;
            EXPECT_TRUE(waitUntil([shown] { return !shown->hasLoadsUnderWay(); }));
        }
        InsuranceScreenTest::TearDown();
    }

    // Must come before open(), since the page picks its first month from this clock. Noon keeps
    // the date well clear of midnight.
    void setToday(int year, int month, int day) {
        clock.set(DateTime::local(year, month, day, 12, 0).microsecondsSinceEpoch());
    }
    // By default the answer serves one request, so a test can queue a different one for the next
    // load. Passing -1 answers every request, for tests that load several times.
    void scriptRows(const Json& rows, int times = 1) {
        server.script("GET", kRenewalDuePath, ScriptedResponse::json(200, rows), times);
    }
    // Waits for the load and also for the staged build, because a long list gets its rows in
    // slices after the answer is in. Pass false to look at the page while an answer is held or the
    // slices are still coming. The wait is an EXPECT because an ASSERT cannot be used in a
    // function that returns a value.
    InsuranceRenewalReportPage* open(bool waitForRows = true) {
        renewal = openScreen(new InsuranceRenewalReportPage);
        InsuranceRenewalReportPage* shown = renewal;
        if (waitForRows) {
            EXPECT_TRUE(settledWhen([shown] {
                return !shown->hasLoadsUnderWay() && StagedBuild::runningCount() == 0;
            }));
        }
        return shown;
    }
    // The same two conditions as in open(), for use after a press. The caller asserts on the
    // result, so a page that never comes to rest stops the test there.
    bool settled() const {
        InsuranceRenewalReportPage* shown = renewal;
        return settledWhen([shown] {
            return !shown->hasLoadsUnderWay() && StagedBuild::runningCount() == 0;
        });
    }
    // `count` rows numbered from 0, each "<prefix>-<n>".
    static Json numberedRows(const char* prefix, int count, QStringList& titlesShown) {
        Json rows = Json::array();
        for (int i = 0; i < count; ++i) {
            const std::string number = std::string(prefix) + "-" + std::to_string(i);
            rows.push_back(renewalRow(number.c_str(), {{"policyNo", number}}));
            // The rows carry no customer name, which the page shows as "-", so row 0 of "MART" is
            // titled "- · MART-0". Titles are appended, so the caller passes an empty list.
            titlesShown.append(u"- · "_qs + QString::fromStdString(number));
        }
        return rows;
    }
    // Targets come with their query and in the order of the requests, so the last entry is the
    // latest load.
    QStringList dueTargets() const {
        QStringList targets;
        for (const RecordedRequest& request : server.requestsTo("GET", kRenewalDuePath)) {
            targets.append(QString::fromStdString(request.target));
        }
        return targets;
    }
    // A missing label gives an empty string, which fails the comparison instead of crashing the
    // test.
    QString monthShown() const {
        auto* label = find<ElidedLabel>(QStringLiteral("renewalMonthLabel"));
        return label ? label->text() : QString();
    }
    // Looks among the rows now on the page, so a row hidden by the filter gives nullptr. With
    // equal titles the first one is returned.
    InsuranceRowCard* rowTitled(const QString& title) const {
        for (InsuranceRowCard* row : rows()) {
            if (rowText(row, "insuranceRowTitle") == title) {
                return row;
            }
        }
        return nullptr;
    }

    // Turns null by itself when the page is destroyed, which is what TearDown() checks before it
    // waits on the page.
    QPointer<InsuranceRenewalReportPage> renewal;
    QTemporaryDir files;
    // Declared before the override that refers to it. Members are destroyed in reverse order, so
    // the override ends while the recorder still exists.
    RecordingFileDialogs fileDialogs;
    Registry::ScopedOverride<FileDialogs> dialogsOverride{fileDialogs};
};

// --- the month asked for ---------------------------------------------------------

struct RenewalMonthCase {
    const char* name;
    int year, month, day;  // today
    // Negative values press the previous-month button and positive ones the next-month button, as
    // many times as the absolute value.
    int shift;             // months moved after opening
    QString label;
    // Holds just the from and to parameters; the test adds the path in front and carryOver=true
    // behind.
    std::string window;  // the request's query after moving
};

// GoogleTest prints the parameter through this operator, so a failing case is reported by its name
// instead of as raw bytes.
std::ostream& operator<<(std::ostream& out, const RenewalMonthCase& c) {
    return out << c.name;
}

// The fixture already derives from the GoogleTest base class, so the parameter is added through
// WithParamInterface; TestWithParam would bring that base in a second time.
class InsuranceRenewalMonths : public InsuranceRenewalPageTest,
                               public ::testing::WithParamInterface<RenewalMonthCase> {};

TEST_P(InsuranceRenewalMonths, AskForTheWholeCalendarMonthUnderItsTurkishName) {
    const RenewalMonthCase& c = GetParam();
    setToday(c.year, c.month, c.day);
    // An empty month is enough here, since the label and the request are what is checked. It has
    // to answer the opening load and one more for each press.
    scriptRows(Json::array(), -1);
    open();
    for (int i = 0; i < std::abs(c.shift); ++i) {
        press(c.shift < 0 ? u"renewalPreviousMonth"_qs : u"renewalNextMonth"_qs);
        // Each press settles before the next, so the last recorded target belongs to the month
        // finally shown.
        ASSERT_TRUE(settled());
    }
    EXPECT_EQ(monthShown(), c.label);
    ASSERT_FALSE(dueTargets().isEmpty());
    // For back_from_january, one press back from 10 January 2026 must end in
    // "from=2025-12-01&to=2025-12-31&carryOver=true". Carry-over is on because the page opens that
    // way.
    EXPECT_EQ(dueTargets().back().toStdString(),
              std::string(kRenewalDuePath) + "?" + c.window + "&carryOver=true");
}

// The cases cover a leap February, a 30-day month opened on its last day, and the turn of the year
// in both directions. Whatever day today is, the window runs from the 1st to the month's last day.
INSTANTIATE_TEST_SUITE_P(
    Windows, InsuranceRenewalMonths,
    ::testing::Values(
        RenewalMonthCase{"leap_february", 2024, 2, 10, 0, u"Şubat 2024"_qs,
                         "from=2024-02-01&to=2024-02-29"},
        RenewalMonthCase{"thirty_days", 2026, 4, 30, 0, u"Nisan 2026"_qs,
                         "from=2026-04-01&to=2026-04-30"},
        RenewalMonthCase{"back_from_january", 2026, 1, 10, -1, u"Aralık 2025"_qs,
                         "from=2025-12-01&to=2025-12-31"},
        RenewalMonthCase{"on_from_december", 2025, 12, 31, 1, u"Ocak 2026"_qs,
                         "from=2026-01-01&to=2026-01-31"}));

TEST(InsuranceRenewalMonthWindow, EndsOnTheCalendarsLastDay) {
    using Page = InsuranceRenewalReportPage;
    // The static helpers need no page or server. February ends on the 29th in 2024 and on the 28th
    // in 2023.
    EXPECT_EQ(Page::lastDay(QDate(2024, 2, 1)), QDate(2024, 2, 29));
    EXPECT_EQ(Page::lastDay(QDate(2023, 2, 1)), QDate(2023, 2, 28));
    EXPECT_EQ(Page::lastDay(QDate(2026, 9, 1)), QDate(2026, 9, 30));
    // One month back from January has to lower the year as well: 2026-01-01 becomes 2025-12-01.
    EXPECT_EQ(Page::shiftedMonth(QDate(2026, 1, 1), -1), QDate(2025, 12, 1));
    EXPECT_EQ(Page::csvFileName(QDate(2026, 3, 1)), u"yenileme-listesi-2026-03.csv"_qs);
}

// Four loads are expected: opening, the next month, back to the current month, and the carry-over
// chip. The two status chips pressed afterwards must add no fifth, since they filter rows already
// loaded.
TEST_F(InsuranceRenewalPageTest, MonthsTheCurrentMonthAndTheCarryOverChipLoadButStatusChipsDoNot) {
    setToday(2026, 3, 10);
    scriptRows(Json::array(), -1);
    open();
    press(u"renewalNextMonth"_qs);
    ASSERT_TRUE(settled());
    press(u"renewalCurrentMonth"_qs);
    ASSERT_TRUE(settled());
    EXPECT_EQ(monthShown(), u"Mart 2026"_qs);
    press(u"renewalCarryOver"_qs);
    ASSERT_TRUE(settled());
    // The chip starts switched on, so one press turns it off and the fourth request asks with
    // carryOver=false.
    EXPECT_FALSE(renewal->carryOver());
    press(u"renewalFilter_done"_qs);
    press(u"renewalFilter_pending"_qs);
    // Settling once more gives a load wrongly started by a status chip time to reach the server
    // before the targets are compared.
    ASSERT_TRUE(settled());
    EXPECT_EQ(dueTargets(),
              (QStringList{
                  u"/insurance-policy/due-report?from=2026-03-01&to=2026-03-31&carryOver=true"_qs,
                  u"/insurance-policy/due-report?from=2026-04-01&to=2026-04-30&carryOver=true"_qs,
                  u"/insurance-policy/due-report?from=2026-03-01&to=2026-03-31&carryOver=true"_qs,
                  u"/insurance-policy/due-report?from=2026-03-01&to=2026-03-31&carryOver=false"_qs}));
}

// --- rows, summary and renewals --------------------------------------------------

TEST_F(InsuranceRenewalPageTest, RowsCarryTheirTagsAndTheSummaryCountsEveryRow) {
    // The second row leaves out the customer, the due date and daysLeft, and gives its premium as
    // text with a decimal comma. The first has no renewalStatus, which counts as pending.
    scriptRows(Json::array(
        {renewalRow("p1", {{"policyNo", "KSK-1"},
                           {"customerName", "Ayşe Yılmaz"},
                           {"policyType", "Kasko"},
                           {"insurerName", ""},
                           {"customerPhone", "0532 000 00 00"},
                           {"dueDate", "2024-06-20"},
                           {"premium", 1000.1},
                           {"daysLeft", 5}}),
         renewalRow("p2", {{"policyNo", "TRF-2"},
                           {"renewalStatus", "KESILMEDI"},
                           {"carriedOver", true},
                           {"premium", "250,25"}})}));
    open();
    ASSERT_EQ(titles(), (QStringList{u"Ayşe Yılmaz · KSK-1"_qs, u"- · TRF-2"_qs}));
    InsuranceRowCard* first = rows()[0];
    // The empty insurer name is left out together with its separator, so the type is followed
    // directly by the phone.
    EXPECT_EQ(rowText(first, "insuranceRowSubtitle"), u"Kasko · 0532 000 00 00 · Vade 20.06.2024"_qs);
    EXPECT_EQ(rowText(first, "insuranceRowAmount"), u"1.000,10 ₺"_qs);
    EXPECT_EQ(tagsOf(first), QStringList{u"Yaklaşıyor · 5g"_qs});
    EXPECT_TRUE(hasChild(first, "insuranceRenewedAction"));
    EXPECT_TRUE(hasChild(first, "insuranceNotRenewedAction"));
    // Without daysLeft the row counts as due today.
    InsuranceRowCard* second = rows()[1];
    // The tags keep a fixed order: the days left, then carried over, then the renewal status.
    EXPECT_EQ(tagsOf(second),
              (QStringList{u"Yaklaşıyor · 0g"_qs, u"Devreden"_qs, u"Kesilmedi"_qs}));
    EXPECT_TRUE(hasChild(second, "insuranceRenewedAction"));
    // The row is already marked KESILMEDI, so that action is gone, while marking it renewed is
    // still offered.
    EXPECT_FALSE(hasChild(second, "insuranceNotRenewedAction"));

    // Whatever the filter, the tiles count all rows.
    press(u"renewalFilter_done"_qs);
    EXPECT_TRUE(rows().isEmpty());
    auto* empty = find<AppEmptyState>(QString());
    ASSERT_NE(empty, nullptr);
    EXPECT_EQ(empty->messageLabel()->text(), u"Bu dönemde listelenecek poliçe yok."_qs);
    EXPECT_EQ(metric("renewalEnding"), u"1"_qs);
    EXPECT_EQ(metric("renewalCarried"), u"1"_qs);
    EXPECT_EQ(metric("renewalPending"), u"1"_qs);
    // The premium adds up pending rows, so the 250,25 of the row marked KESILMEDI is left out. It
    // is waited for, unlike the counts, because its text may settle later than theirs.
    EXPECT_TRUE(waitUntil([this] { return metric("renewalPremium") == u"1.000,10 ₺"_qs; }));
    // The download follows the filtered list: with no row listed it is disabled, and showing all
    // rows enables it again.
    EXPECT_FALSE(renewal->downloadButton()->isEnabled());
    press(u"renewalFilter_all"_qs);
    EXPECT_TRUE(renewal->downloadButton()->isEnabled());
}

// Checks that a successful mark changes the row in memory. The list under the pending filter, the
// pending count and the premium all follow without a second load.
TEST_F(InsuranceRenewalPageTest, MarkingAPendingRowRenewedTakesItOutOfPendingAtOnce) {
    scriptRows(Json::array({renewalRow("p1", {{"policyNo", "KSK-1"}, {"premium", 1000.1}}),
                            renewalRow("p2", {{"policyNo", "TRF-2"}, {"premium", 250.25}}),
                            renewalRow("p3", {{"policyNo", "DSK-3"},
                                              {"premium", 500},
                                              {"renewalStatus", "KESILDI"}})}));
    open();
    press(u"renewalFilter_pending"_qs);
    ASSERT_EQ(titles(), (QStringList{u"- · KSK-1"_qs, u"- · TRF-2"_qs}));
    EXPECT_EQ(metric("renewalPending"), u"2"_qs);
    // 1000.10 and 250.25 make 1.250,35. The 500 of the row already marked KESILDI does not count.
    EXPECT_TRUE(waitUntil([this] { return metric("renewalPremium") == u"1.250,35 ₺"_qs; }));

    // Scripted on the bare path; the new status travels in the query and is checked on the
    // recorded target below.
    server.script("PUT", "/insurance-policy/p1/renewal",
                  ScriptedResponse::json(200, {{"id", "p1"}, {"renewalStatus", "KESILDI"}}));
    press(rowTitled(u"- · KSK-1"_qs), u"insuranceRenewedAction"_qs);
    ASSERT_TRUE(waitUntil([this] { return titles() == QStringList{u"- · TRF-2"_qs}; }));
    EXPECT_EQ(server.lastRequest().target, "/insurance-policy/p1/renewal?status=KESILDI");
    EXPECT_EQ(metric("renewalPending"), u"1"_qs);
    EXPECT_TRUE(waitUntil([this] { return metric("renewalPremium") == u"250,25 ₺"_qs; }));
    EXPECT_EQ(dueTargets().size(), 1) << "the rows are not loaded again";
}

// The server answers 409 with a message. The page must show that text and leave both the stored
// status and the row's actions as they were.
TEST_F(InsuranceRenewalPageTest, ARefusedRenewalKeepsTheRowAndShowsTheServersMessage) {
    scriptRows(Json::array({renewalRow("p1", {{"policyNo", "KSK-1"}})}));
    open();
    server.script("PUT", "/insurance-policy/p1/renewal",
                  ScriptedResponse::json(409, {{"message", "Poliçe kilitli."}}));
    press(rows().front(), u"insuranceNotRenewedAction"_qs);
    ASSERT_TRUE(waitUntil([this] { return bars->contains(u"Poliçe kilitli."_qs); }));
    // The row came without a status, which is read as BEKLIYOR, and the refused mark must not have
    // changed that.
    EXPECT_EQ(renewal->rows().front().renewalStatus, u"BEKLIYOR"_qs);
    EXPECT_TRUE(hasChild(rows().front(), "insuranceNotRenewedAction"));
}

TEST_F(InsuranceRenewalPageTest, ViewersSeeTheRowsWithoutRenewalActions) {
    // The role is granted before the page opens, so the rows are built under it.
    grant({insuranceScreenRole("Viewer")});
    scriptRows(Json::array({renewalRow("p1", {{"policyNo", "KSK-1"}, {"mediaFileId", "f1"}})}));
    open();
    ASSERT_EQ(rows().size(), 1);
    // The PDF action shows that this row does get actions, so the two missing renewal actions come
    // from the role.
    EXPECT_TRUE(hasChild(rows().front(), "insurancePolicyPdf"));
    EXPECT_FALSE(hasChild(rows().front(), "insuranceRenewedAction"));
    EXPECT_FALSE(hasChild(rows().front(), "insuranceNotRenewedAction"));
}

// --- the CSV file ----------------------------------------------------------------

TEST_F(InsuranceRenewalPageTest, TheCsvHoldsTheListedRowsWithGuardedCellsUnderTheMonthsName) {
    // The month of this date ends up in the suggested file name, 2026-03.
    setToday(2026, 3, 15);
    scriptRows(Json::array(
        {renewalRow("p1", {{"policyNo", "KSK-1"},
                           {"customerName", "=SUM(A1)"},
                           {"customerPhone", "0532"},
                           {"insurerName", "Boğaziçi"},
                           {"policyType", "Kasko"},
                           {"dueDate", "2026-03-05"},
                           {"premium", 1234.5},
                           {"renewalStatus", "KESILDI"}}),
         renewalRow("p2", {{"policyNo", "TRF-2"},
                           {"customerName", "a\"b"},
                           {"insurerName", " =x"},
                           {"policyType", "-X"},
                           {"carriedOver", true}}),
         renewalRow("p3", {{"policyNo", "@3"}, {"renewalStatus", "KESILMEDI"}})}));
    open();
    const QString target = files.filePath(u"liste.csv"_qs);
    // The recorder answers the save dialog from this list, so the target has to be in it before
    // the button is pressed. One entry serves one dialog.
    fileDialogs.saveChoices.append(target);
    press(u"renewalDownload"_qs);
    ASSERT_TRUE(waitUntil([this] { return bars->contains(u"CSV dosyası kaydedildi."_qs); }));
    ASSERT_EQ(fileDialogs.saved.size(), 1);
    EXPECT_EQ(fileDialogs.saved[0].title, u"Yenileme Listesi CSV"_qs);
    EXPECT_EQ(fileDialogs.saved[0].suggestedName, u"yenileme-listesi-2026-03.csv"_qs);
    QFile file(target);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    // The file opens with a UTF-8 byte order mark. Text cells are quoted with inner quotes
    // doubled, and cells starting with "=", "-" or "@" get an apostrophe in front. A missing date
    // is an empty cell and a missing premium 0.00. The literals are split after escapes such as
    // \xA7 before "e", because a hex escape would swallow a following hex digit.
    const QByteArray expected =
        "\xEF\xBB\xBF"
        "Vade;Poli\xC3\xA7" "e No;M\xC3\xBC\xC5\x9F" "teri;Telefon;Sigorta \xC5\x9E" "irketi;"
        "T\xC3\xBC" "r;Prim;Yenileme;Devreden\n"
        "\"05.03.2026\";\"KSK-1\";\"'=SUM(A1)\";\"0532\";\"Bo\xC4\x9F" "azi\xC3\xA7i\";"
        "\"Kasko\";1234.50;\"Kesildi\";Hay\xC4\xB1r\n"
        "\"\";\"TRF-2\";\"a\"\"b\";\"\";\" =x\";\"'-X\";0.00;\"Bekliyor\";Evet\n"
        "\"\";\"'@3\";\"\";\"\";\"\";\"\";0.00;\"Kesilmedi\";Hay\xC4\xB1r\n";
    EXPECT_EQ(file.readAll(), expected);

    // Only the listed rows go out; a cancelled dialog says nothing.
    press(u"renewalFilter_notDone"_qs);
    // Counted before the second press, because the message from the first save is still among
    // them. No choice is queued any more, which stands for a cancelled dialog.
    const qsizetype messages = bars->messages().size();
    press(u"renewalDownload"_qs);
    ASSERT_TRUE(waitUntil([this] { return fileDialogs.saved.size() == 2; }));
    // Lets a message still queued on the event loop appear, so the comparison below would notice
    // it.
    QApplication::processEvents();
    EXPECT_EQ(bars->messages().size(), messages);
    // Just p3 is marked KESILMEDI, so the text has the header line and one row, two line ends in
    // total.
    EXPECT_EQ(InsuranceRenewalReportPage::csv(renewal->listed()).count('\n'), 2);
}

// --- long months ------------------------------------------------------------------

TEST_F(InsuranceRenewalPageTest, ALongMonthEndsWholeAndInOrderAfterItsSlices) {
    QStringList expected;
    // Three full slices and a last one of a single row, so a short final slice is covered too. The
    // call also fills the expected titles.
    scriptRows(numberedRows("KSK", 3 * InsuranceRenewalReportPage::kRowsPerTurn + 1, expected));
    open();
    EXPECT_EQ(titles(), expected);
    EXPECT_EQ(metric("renewalEnding"), QString::number(expected.size()));
}

// Rows added a slice a turn leave the rows before them at their height.
TEST_F(InsuranceRenewalPageTest, ALongMonthsSlicesLeaveTheRowsBeforeThemAtTheirHeight) {
    QStringList expected;
    scriptRows(numberedRows("KSK", 4 * InsuranceRenewalReportPage::kRowsPerTurn, expected));
    // Opened without waiting, so that the test can catch the page between its first slice and the
    // rest.
    open(false);
    ASSERT_TRUE(waitUntil([this] { return !titles().isEmpty(); }));
    // If the whole list were already there, no later slice could squeeze the watched rows and the
    // test would prove nothing.
    ASSERT_LT(titles().size(), expected.size());
    // Watches the rows of the slices built so far; those added later are what might press them
    // together.
    SqueezeCounter squeezes;
    for (InsuranceRowCard* row : rows()) {
        squeezes.watch(row);
    }
    ASSERT_TRUE(settled());
    // Layout work still pending runs here, before the squeezes are counted.
    QApplication::processEvents();
    EXPECT_EQ(titles(), expected);
    EXPECT_EQ(squeezes.count(), 0);
}

TEST_F(InsuranceRenewalPageTest, AMonthLeftWhileItsRowsComeAddsNoMoreOfThem) {
    setToday(2026, 3, 10);
    QStringList march;
    // Ten slices leave plenty still to come when the month is changed after the first rows appear.
    scriptRows(numberedRows("MART", 10 * InsuranceRenewalReportPage::kRowsPerTurn, march));
    open(false);
    // The first slice is there, the others still to come.
    ASSERT_TRUE(waitUntil([this] { return !titles().isEmpty(); }));
    ASSERT_LT(titles().size(), march.size());
    QStringList april;
    // March's script served its one request, so the next load gets these two rows.
    scriptRows(numberedRows("NISAN", 2, april));
    press(u"renewalNextMonth"_qs);
    ASSERT_TRUE(settled());
    QApplication::processEvents();
    // The comparison is exact, so one March slice added after the change of month would fail it.
    EXPECT_EQ(titles(), april);
}

// --- the latest request wins -----------------------------------------------------

TEST_F(InsuranceRenewalPageTest, ASlowAnswerForAMonthAlreadyLeftIsDropped) {
    setToday(2026, 3, 10);
    // March's answer is kept back by the server until releaseHeld(), which lets April's overtake
    // it.
    server.script("GET", kRenewalDuePath,
                  ScriptedResponse::held(ScriptedResponse::json(
                      200, Json::array({renewalRow("mar", {{"policyNo", "MART-1"}})}))));
    open(false);
    // March's request must have reached the server before April's is scripted and sent, so that
    // each gets its own answer.
    ASSERT_TRUE(waitUntil([this] { return server.heldCount() == 1; }));
    scriptRows(Json::array({renewalRow("apr", {{"policyNo", "NISAN-1"}})}));
    press(u"renewalNextMonth"_qs);
    // Waits for the titles and not for settled(), because March's request is still held at this
    // point.
    ASSERT_TRUE(waitUntil([this] { return titles() == QStringList{u"- · NISAN-1"_qs}; }));

    server.releaseHeld();
    ASSERT_TRUE(settled());
    QApplication::processEvents();
    EXPECT_EQ(monthShown(), u"Nisan 2026"_qs);
    EXPECT_EQ(titles(), QStringList{u"- · NISAN-1"_qs});
    ASSERT_EQ(renewal->rows().size(), 1u);
    // The stored rows are checked besides the cards, since filters, summary and CSV work from
    // them.
    EXPECT_EQ(renewal->rows().front().policyId, u"apr"_qs);
}

}  // namespace
