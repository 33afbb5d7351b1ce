// The agency dashboard against the test application server: the figures of
// the summary, the money cards and renewal actions only for editors, the
// reminders' colours, and the two work lists computed from the policies.

#include "screens/insurance/insurance_dashboard_page.h"

#include <gtest/gtest.h>

#include "config/app_colors.h"
#include "insurance_screen_fixture.h"
#include "widgets/app_alert_box.h"
#include "widgets/elided_label.h"
#include "widgets/staged_build.h"

namespace {

constexpr const char* kDashboardSummary = "/insurance-report/summary";
constexpr const char* kDashboardReminders = "/insurance-reminders";

// Every policy belongs to account `a1`, the one SetUp seeds, so its line title starts with "Ayşe
// Yılmaz". The premium of 1500 is what the lines print as "1.500,00 ₺".
Json dashboardPolicy(const char* id, const char* number, const char* due,
                     const char* renewal = "BEKLIYOR") {
    Json fields{{"policyNo", number},
                {"accountId", "a1"},
                {"policyType", "Kasko"},
                {"premium", 1500},
                {"renewalStatus", renewal}};
    // A null `due` leaves the `dueDate` key out altogether, which gives a policy without a due
    // date rather than one with an empty date.
    if (due) {
        fields["dueDate"] = due;
    }
    return insuranceScreenRecord(id, fields);
}

// A test seeds its policies and scripts its summary first, then calls open(), and only then reads
// the page through the helpers below. Roles other than the default must also be granted before
// open().
class InsuranceDashboardPageTest : public InsuranceScreenTest {
protected:
    void SetUp() override {
        InsuranceScreenTest::SetUp();
        server.seed("/insurance-account",
                    {insuranceScreenRecord("a1", {{"type", "MUSTERI"}, {"name", "Ayşe Yılmaz"}})});
        server.seed("/insurance-policy", {});
        server.seed("/insurance-cheque", {});
    }

    void TearDown() override {
        // The pointer is null when a test never opened the page or the page is already destroyed.
        // Otherwise the first load and the three stores must come to rest before the base class
        // takes its part of the set-up down, so that no answer arrives in the middle of it.
        if (dashboard) {
            InsuranceDashboardPage* shown = dashboard;
            EXPECT_TRUE(waitUntil([this, shown] { return !shown->firstLoadRunning() && idle(); }));
        }
        InsuranceScreenTest::TearDown();
    }

    bool idle() const {
        return !registered.policies().isLoading.get() && !registered.accounts().isLoading.get() &&
               !registered.cheques().isLoading.get();
    }

    // `times` summaries answer so; a test that scripts a later one gives 1.
    void scriptSummary(const Json& summary, const Json& reminders = Json::array(),
                       int times = -1) {
        server.script("GET", kDashboardSummary, ScriptedResponse::json(200, summary), times);
        server.script("GET", kDashboardReminders, ScriptedResponse::json(200, reminders), -1);
    }

    InsuranceDashboardPage* open() {
        dashboard = openScreen(new InsuranceDashboardPage);
        InsuranceDashboardPage* shown = dashboard;
        // Three things must end before the page can be read: its own first load, the loading of
        // the shared stores, and the staged builds that add content over several turns of the
        // event loop. Checking only the first could read half-filled lists.
        EXPECT_TRUE(waitUntil([this, shown] {
            return !shown->firstLoadRunning() && idle() && StagedBuild::runningCount() == 0;
        }));
        // One more pass handles the events still queued when the last build ended.
        QApplication::processEvents();
        return shown;
    }

    // Each line of the named list as "title | subtitle".
    QStringList lines(const char* list) const {
        QStringList found;
        auto* card = find<QWidget>(QString::fromUtf8(list));
        // An absent card gives an empty list, the same result as a card without lines.
        if (!card) {
            return found;
        }
        for (QWidget* line : card->findChildren<QWidget*>(u"dashboardPolicyLine"_qs)) {
            found.append(rowText(line, "dashboardLineTitle") + u" | "_qs +
                         rowText(line, "dashboardLineSubtitle"));
        }
        return found;
    }
    QWidget* lineOf(const char* list, const QString& number) const {
        auto* card = find<QWidget>(QString::fromUtf8(list));
        for (QWidget* line : card->findChildren<QWidget*>(u"dashboardPolicyLine"_qs)) {
            // The title is "account · number", so the end of it is compared and the first match
            // wins. A number that is also the end of another, as RENEWED is of OLDRENEWED, would
            // be ambiguous if both were listed.
            if (rowText(line, "dashboardLineTitle").endsWith(number)) {
                return line;
            }
        }
        return nullptr;
    }
    QString listCount(const char* list) const {
        auto* card = find<QWidget>(QString::fromUtf8(list));
        auto* count = card ? card->findChild<ElidedLabel*>(u"dashboardListCount"_qs) : nullptr;
        // A missing card or label gives a null string, which differs from the "0" of an empty
        // list, so a comparison with "0" fails when the label is not there.
        return count ? count->text() : QString();
    }

    QPointer<InsuranceDashboardPage> dashboard;
};

TEST_F(InsuranceDashboardPageTest, TheWorkListsTakeTheWeekAheadAndTheLapsedUnrenewed) {
    // Today is 15 June 2024.
    server.seed("/insurance-policy",
                {dashboardPolicy("p-8", "EIGHT", "2024-06-23"),
                 dashboardPolicy("p-today", "TODAY", "2024-06-15"),
                 dashboardPolicy("p-week", "WEEK", "2024-06-22"),
                 dashboardPolicy("p-yesterday", "YESTERDAY", "2024-06-14"),
                 dashboardPolicy("p-not", "NOT", "2024-06-12", "KESILMEDI"),
                 dashboardPolicy("p-renewed", "RENEWED", "2024-06-16", "KESILDI"),
                 dashboardPolicy("p-old-renewed", "OLDRENEWED", "2024-06-01", "KESILDI"),
                 dashboardPolicy("p-nodue", "NODUE", nullptr)});
    scriptSummary({{"activePolicies", 8}});
    open();
    // Due soon runs from the nearest date onwards; the lapsed list runs backwards from the latest.
    EXPECT_EQ(lines("dashboardDueSoon"),
              (QStringList{u"Ayşe Yılmaz · TODAY | Kasko · 15.06.2024 · 1.500,00 ₺"_qs,
                           u"Ayşe Yılmaz · WEEK | Kasko · 22.06.2024 · 1.500,00 ₺"_qs}));
    EXPECT_EQ(lines("dashboardLapsed"),
              (QStringList{u"Ayşe Yılmaz · YESTERDAY | Kasko · 14.06.2024 · 1.500,00 ₺"_qs,
                           u"Ayşe Yılmaz · NOT | Kasko · 12.06.2024 · 1.500,00 ₺"_qs}));
    EXPECT_EQ(listCount("dashboardLapsed"), u"2"_qs);
    // The tag carries the distance in days: 0 for a policy due today, and 3 for the one due on the
    // 12th.
    EXPECT_EQ(tagsOf(lineOf("dashboardDueSoon", u"TODAY"_qs)), QStringList{u"Yaklaşıyor · 0g"_qs});
    EXPECT_EQ(tagsOf(lineOf("dashboardLapsed", u"NOT"_qs)), QStringList{u"Vadesi Geçti · 3g"_qs});
    // A policy already marked not renewed can still be renewed, nothing else.
    EXPECT_TRUE(hasChild(lineOf("dashboardLapsed", u"NOT"_qs), "insuranceRenewedAction"));
    EXPECT_FALSE(hasChild(lineOf("dashboardLapsed", u"NOT"_qs), "insuranceNotRenewedAction"));
    EXPECT_TRUE(hasChild(lineOf("dashboardLapsed", u"YESTERDAY"_qs), "insuranceNotRenewedAction"));
}

TEST_F(InsuranceDashboardPageTest, TwelveLapsedPoliciesShowTheTenLatest) {
    std::vector<Json> policies;
    // All twelve dates, 1 to 12 June, lie before today, so each policy qualifies as lapsed and
    // only the limit of ten can drop any. With the latest first, L12 leads, L3 closes, and L1 and
    // L2 are left out.
    for (int day = 1; day <= 12; ++day) {
        const std::string id = "p" + std::to_string(day);
        const std::string number = "L" + std::to_string(day);
        const std::string due = QDate(2024, 6, day).toString(Qt::ISODate).toStdString();
        policies.push_back(dashboardPolicy(id.c_str(), number.c_str(), due.c_str()));
    }
    server.seed("/insurance-policy", policies);
    scriptSummary(Json::object());
    open();
    const QStringList shown = lines("dashboardLapsed");
    ASSERT_EQ(shown.size(), 10);
    EXPECT_TRUE(shown.front().startsWith(u"Ayşe Yılmaz · L12 |"_qs));
    EXPECT_TRUE(shown.back().startsWith(u"Ayşe Yılmaz · L3 |"_qs));
    // The count gives the lines shown, not the twelve policies that qualify.
    EXPECT_EQ(listCount("dashboardLapsed"), u"10"_qs);
    EXPECT_EQ(listCount("dashboardDueSoon"), u"0"_qs);
    EXPECT_NE(find<ElidedLabel>(u"dashboardListEmpty"_qs), nullptr);
}

TEST_F(InsuranceDashboardPageTest, EditorsSeeTheMoneyAndAMissingFigureReadsZero) {
    scriptSummary({{"activePolicies", 14},
                   {"dueIn7Days", 3},
                   {"totalCash", 1234.5},
                   {"monthIncome", 98765.43},
                   {"monthExpense", 0.1},
                   {"overdueUnrenewed", 2}});
    open();
    EXPECT_EQ(metric("dashboardActive"), u"14"_qs);
    // The summary above has no figure for today or for renewed policies, so these two cards show
    // the fallback of zero.
    EXPECT_EQ(metric("dashboardToday"), u"0"_qs);
    EXPECT_EQ(metric("dashboard7Days"), u"3"_qs);
    EXPECT_EQ(metric("dashboardRenewed"), u"0"_qs);
    EXPECT_EQ(metric("dashboardOverdue"), u"2 poliçe"_qs);
    // The money figures are polled instead of read once, so the test does not depend on their
    // having reached the final text when open() returns.
    EXPECT_TRUE(waitUntil([this] {
        return metric("dashboardCash") == u"1.234,50 ₺"_qs &&
               metric("dashboardIncome") == u"98.765,43 ₺"_qs &&
               metric("dashboardExpense") == u"0,10 ₺"_qs;
    }));
}

TEST_F(InsuranceDashboardPageTest, ViewersSeeNoMoneyAndNoRenewalActionsButTheOverdueCount) {
    // The role is replaced before the page is opened, so the page is built for a viewer from the
    // start.
    grant({insuranceScreenRole("Viewer")});
    server.seed("/insurance-policy", {dashboardPolicy("p1", "SOON", "2024-06-17"),
                                      dashboardPolicy("p2", "LATE", "2024-06-10")});
    scriptSummary({{"totalCash", 5000}, {"overdueUnrenewed", 1}});
    open();
    EXPECT_EQ(find<AppMetricCard>(u"dashboardCash"_qs), nullptr);
    EXPECT_EQ(find<AppMetricCard>(u"dashboardIncome"_qs), nullptr);
    EXPECT_EQ(find<AppMetricCard>(u"dashboardExpense"_qs), nullptr);
    EXPECT_EQ(metric("dashboardOverdue"), u"1 poliçe"_qs);
    // Both lists must hold a line first; otherwise the missing actions below would prove nothing.
    ASSERT_EQ(lines("dashboardDueSoon").size(), 1);
    ASSERT_EQ(lines("dashboardLapsed").size(), 1);
    EXPECT_EQ(find<QWidget>(u"insuranceRenewedAction"_qs), nullptr);
    EXPECT_EQ(find<QWidget>(u"insuranceNotRenewedAction"_qs), nullptr);
}

// Longer than a turn's slice: the lines and reminders come in steps and end
// whole, in their order, none twice.
TEST_F(InsuranceDashboardPageTest, LongListsEndWholeAndInOrderAfterTheirSlices) {
    // Two full turns and one line more, so the last slice holds a single line and a lost or
    // repeated remainder would show.
    const int count = 2 * InsuranceDashboardPage::kLinesPerTurn + 1;
    std::vector<Json> policies;
    Json reminders = Json::array();
    QStringList expectedLines;
    QStringList expectedReminders;
    for (int i = 0; i < count; ++i) {
        const std::string id = "p" + std::to_string(i);
        const std::string number = "S" + std::to_string(i);
        // Due today or later within the week, several on a day, listed by due date.
        const QDate due = QDate(2024, 6, 15).addDays(i * 7 / count);
        policies.push_back(dashboardPolicy(id.c_str(), number.c_str(),
                                           due.toString(Qt::ISODate).toStdString().c_str()));
        expectedLines.append(u"Ayşe Yılmaz · "_qs + QString::fromStdString(number) + u" | Kasko · "_qs +
                             due.toString(u"dd.MM.yyyy"_qs) + u" · 1.500,00 ₺"_qs);
        const std::string message = "Hatırlatma " + std::to_string(i);
        reminders.push_back({{"message", message}});
        expectedReminders.append(QString::fromStdString(message));
    }
    server.seed("/insurance-policy", policies);
    scriptSummary(Json::object(), reminders);
    open();
    EXPECT_EQ(lines("dashboardDueSoon"), expectedLines);
    EXPECT_EQ(listCount("dashboardDueSoon"), QString::number(count));
    QStringList messages;
    for (AppAlertBox* box : shown<AppAlertBox>(u"dashboardReminder"_qs)) {
        messages.append(box->messageLabel()->text());
    }
    EXPECT_EQ(messages, expectedReminders);
}

TEST_F(InsuranceDashboardPageTest, WarningsAreRedAndOtherRemindersInTheAccent) {
    // The third reminder has no severity at all and must take the accent like the INFO one.
    scriptSummary(Json::object(),
                  Json::array({{{"severity", "WARNING"}, {"message", "3 çek karşılıksız."}},
                               {{"severity", "INFO"}, {"message", "Yarın 2 poliçe bitiyor."}},
                               {{"message", "Haftalık rapor hazır."}}}));
    open();
    QStringList messages;
    QList<QRgb> colours;
    for (AppAlertBox* box : shown<AppAlertBox>(u"dashboardReminder"_qs)) {
        messages.append(box->messageLabel()->text());
        colours.append(box->color().rgba());
    }
    EXPECT_EQ(messages, (QStringList{u"3 çek karşılıksız."_qs, u"Yarın 2 poliçe bitiyor."_qs,
                                     u"Haftalık rapor hazır."_qs}));
    EXPECT_EQ(colours, (QList<QRgb>{AppColors::kDanger, AppColors::kAccentCyan,
                                    AppColors::kAccentCyan}));
}

TEST_F(InsuranceDashboardPageTest, ARenewalLeavesTheListsAndFetchesTheFiguresAgain) {
    server.seed("/insurance-policy", {dashboardPolicy("p1", "SOON", "2024-06-17")});
    // This summary answers once, for the first load. The fetch after the renewal then gets the
    // second one scripted below, and the change from 1 to 0 shows that the figures came from a new
    // request.
    scriptSummary({{"dueIn7Days", 1}}, Json::array(), 1);
    open();
    ASSERT_EQ(lines("dashboardDueSoon").size(), 1);
    // Taken before the press, so the last check can demand exactly one further request.
    const size_t summaries = server.requestsTo("GET", kDashboardSummary).size();
    Json renewed = dashboardPolicy("p1", "SOON", "2024-06-17", "KESILDI");
    server.script("PUT", "/insurance-policy/p1/renewal", ScriptedResponse::json(200, renewed));
    server.script("GET", kDashboardSummary, ScriptedResponse::json(200, {{"dueIn7Days", 0}}));
    press(lineOf("dashboardDueSoon", u"SOON"_qs), u"insuranceRenewedAction"_qs);
    // The figure is awaited before the lists are read, because the renewal and the fetch after it
    // are answered asynchronously.
    ASSERT_TRUE(waitUntil([this] { return metric("dashboard7Days") == u"0"_qs; }));
    EXPECT_TRUE(lines("dashboardDueSoon").isEmpty());
    // The renewed policy must not move to the other list either.
    EXPECT_TRUE(lines("dashboardLapsed").isEmpty());
    EXPECT_EQ(server.requestsTo("GET", kDashboardSummary).size(), summaries + 1);
}

TEST_F(InsuranceDashboardPageTest, AFailedSummaryKeepsTheFiguresShown) {
    scriptSummary({{"activePolicies", 4}}, Json::array(), 1);
    open();
    // Confirms that the 4 was on screen before the refresh, so finding it at the end means it was
    // kept.
    ASSERT_EQ(metric("dashboardActive"), u"4"_qs);
    // An answer of the wrong shape: no server message to show.
    server.script("GET", kDashboardSummary, ScriptedResponse::json(200, Json::array()));
    press(u"dashboardRefresh"_qs);
    // The answer has status 200 but is an array where an object is expected, so the page must show
    // its own text. On failure the messages that did appear are printed.
    ASSERT_TRUE(waitUntil([this] { return bars->contains(u"Özet yüklenemedi."_qs); }))
        << bars->messages().join(u" / "_qs).toStdString();
    // The message can come while the stores are still loading, so they are awaited separately
    // before the card is read.
    ASSERT_TRUE(waitUntil([this] { return idle(); }));
    // The content is built again; a new card shows once the loop has turned.
    EXPECT_TRUE(waitUntil([this] { return metric("dashboardActive") == u"4"_qs; }));
}

}  // namespace
