// The attendance report screen and its weekly tab against the test application
// server with real boxes, on a manual clock in named time zones: the range the
// screen asks for, the rebuild's day limit, the table's filters, order and
// totals, and the weekly rows.

#include "screens/personnel/attendance_report_screen.h"

#include <gtest/gtest.h>

#include <QCalendarWidget>
#include <QLabel>
#include <QStackedWidget>
#include <QTableView>

#include <memory>

#include "controllers/personnel/employee_report_controller.h"
#include "services/personnel/employee_report_service.h"
#include "support/background_work.h"
#include "support/gtest_printers.h"
#include "support/offline_fixture.h"
#include "support/run_coroutine.h"
#include "support/scoped_time_zone.h"
#include "support/screen_window.h"
#include "support/snack_bar_log.h"
#include "util/clock.h"
#include "widgets/app_form_field.h"
#include "widgets/app_primary_button.h"
#include "widgets/app_secondary_button.h"
#include "widgets/app_choice_chip.h"
#include "widgets/app_icon_action.h"
#include "widgets/app_tag_badge.h"
#include "widgets/date_picker_dialog.h"
#include "widgets/date_range_picker_dialog.h"
#include "widgets/personnel/attendance_report_table.h"
#include "widgets/personnel/weekly_workload_tab.h"

namespace {

// A null name or a missing day leaves the key out altogether instead of sending a null. The day is
// padded to two digits, so 5 becomes 2024-03-05, and the status follows from the lateness.
Json dailyRow(const char* name, std::optional<int> day, int lateMinutes = 0, int netMinutes = 0) {
    Json row = {{"lateMinutes", lateMinutes}, {"netWorkMinutes", netMinutes},
                {"complianceStatus", lateMinutes > 0 ? "LATE" : "COMPLIANT"}};
    if (name != nullptr) {
        row["employeeName"] = name;
    }
    if (day) {
        row["date"] = QStringLiteral("2024-03-%1T00:00:00.000")
                          .arg(*day, 2, 10, QChar(u'0'))
                          .toStdString();
    }
    return row;
}

// A screen in `zone` with the clock standing at the given local moment.
class AttendanceReportScreenTest : public OfflineFixture, public ScreenTestWindow {
protected:
    AttendanceReportScreenTest() : ScreenTestWindow(1200, 800) {}

    void SetUp() override { signIn(); }
    // The screens go before the controller they watch, and the loads they
    // started end while it lives: a refresh still waiting would otherwise
    // come back to a freed controller during a later test.
    void TearDown() override {
        // The window belongs to a base class and would outlive the controller member, so the
        // screens in it are deleted here by hand.
        qDeleteAll(window.findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly));
        // Held answers are let go before the wait, because a load still waiting for one of them
        // could not end.
        server.releaseHeld();
        EXPECT_TRUE(waitForBackgroundWork());
    }

    // Ends the old scopes from the innermost outwards: the clock scope, the clock it refers to,
    // then the zone. The zone is reset before the new one is made, since a plain assignment would
    // create the new scope first and end the old one after it. The clock is gone afterwards, so
    // clockAt() has to follow.
    void at(const char* zone) {
        m_scopedClock.reset();
        m_clock.reset();
        m_zone.reset();
        m_zone = std::make_unique<ScopedTimeZone>(zone);
    }
    // The moment is read as local time, so at() must have set the zone first. The scope goes
    // before the clock is replaced, because it holds a reference to the old one.
    void clockAt(int year, int month, int day, int hour, int minute = 0) {
        m_scopedClock.reset();
        m_clock = std::make_unique<ManualClock>(
            DateTime::local(year, month, day, hour, minute).microsecondsSinceEpoch());
        m_scopedClock = std::make_unique<ScopedClock>(*m_clock);
    }
    // The -1 keeps the answer in place for repeated loads, where a script without it serves a
    // single request.
    void answerDaily(const Json& rows) {
        server.script("GET", "/attendance-report/daily-work", ScriptedResponse::json(200, rows),
                      -1);
    }
    // Answers the other two reports with empty lists, so that a test only has to script the daily
    // rows, and returns once those are loaded.
    AttendanceReportScreen* open() {
        server.script("GET", "/attendance-report/legal-compliance",
                      ScriptedResponse::json(200, Json::array()), -1);
        server.script("GET", "/attendance-report/weekly-workload",
                      ScriptedResponse::json(200, Json::array()), -1);
        auto* screen = show(new AttendanceReportScreen);
        // Both halves are needed: before the request goes out the controller is not loading
        // either, so the second alone could hold too early. A test that opens a second screen
        // clears the log first, or the old request would satisfy the first half.
        EXPECT_TRUE(waitUntil([this] {
            return !server.requestsTo("GET", "/attendance-report/daily-work").empty() &&
                   !controller.isLoading();
        }));
        return screen;
    }
    template <typename T>
    T* find(AttendanceReportScreen* screen, const char* name) const {
        return screen->findChild<T*>(QString::fromLatin1(name));
    }
    QStringList names(AttendanceReportScreen* screen) const {
        QStringList shown;
        for (const EmployeeDailyWorkReport& row : screen->filteredRows()) {
            shown.append(row.employeeName.value_or(QStringLiteral("<none>")));
        }
        return shown;
    }
    // Object name of the page now in front, which tells the table, the empty report and the empty
    // filter result apart.
    QString currentState(AttendanceReportScreen* screen) const {
        return find<QStackedWidget>(screen, "attendanceReportTableBox")->currentWidget()->objectName();
    }
    void typeInto(AttendanceReportScreen* screen, const char* field, const QString& text) {
        find<AppFormField>(screen, field)->setText(text);
    }

    // The order matters for destruction, which runs backwards: the registry override goes before
    // the controller, the controller before its service, and the clock scope before its clock and
    // the zone.
    std::unique_ptr<ScopedTimeZone> m_zone;
    std::unique_ptr<ManualClock> m_clock;
    std::unique_ptr<ScopedClock> m_scopedClock;
    EmployeeReportService service;
    EmployeeReportController controller{service};
    Registry::ScopedOverride<EmployeeReportController> m_controllerOverride{controller};
};

TEST_F(AttendanceReportScreenTest, OpensOnTheLastSevenCalendarDays) {
    for (const char* zone : {"Europe/Istanbul", "Europe/Berlin"}) {
        SCOPED_TRACE(zone);
        at(zone);
        clockAt(2024, 3, 10, 15);
        // The loop opens a screen per zone, and without clearing the log the second pass would
        // look at the first pass's request.
        server.clearLog();
        answerDaily(Json::array());
        AttendanceReportScreen* screen = open();
        const RecordedRequest asked = server.requestsTo("GET", "/attendance-report/daily-work").at(0);
        // Seven days are subtracted from the 10th, which gives the 3rd. Both ends belong to the
        // range, and the start keeps the time of day of the clock, as the hour below shows.
        EXPECT_EQ(asked.queryParameter("startDate"), "2024-03-03");
        EXPECT_EQ(asked.queryParameter("endDate"), "2024-03-10");
        EXPECT_EQ(screen->startDate().hour(), 15);
        EXPECT_EQ(find<QLabel>(screen, "attendanceReportRange")->text(),
                  QStringLiteral("Tarih Aralığı: 03.03.2024 - 10.03.2024"));
        // The screen goes before the next pass changes the zone and the clock under it.
        delete screen;
    }
}

// The warnings' answer is still held when the test body ends.
TEST_F(AttendanceReportScreenTest, ALoadStillWaitingAtTheEndIsLetGoWhileItsControllerLives) {
    at("Europe/Istanbul");
    clockAt(2024, 3, 10, 15);
    answerDaily(Json::array());
    // Scripted before open() adds its own standing answer for the same path, so the first request
    // meets the held one.
    server.script("GET", "/attendance-report/legal-compliance",
                  late(ScriptedResponse::json(200, Json::array())));
    // Returns although the warnings are still outstanding, because open() waits only for the daily
    // request and for isLoading().
    open();
    ASSERT_TRUE(waitUntil([this] { return server.heldCount() == 1; }));
}

TEST_F(AttendanceReportScreenTest, SevenDaysBackAcrossTheSpringChangeAreCalendarDays) {
    at("Europe/Berlin");
    // Berlin lost an hour on 31 March 2024. Going back 7 times 24 hours from 00:30 on 1 April
    // would land at 23:30 on 24 March and ask for the wrong day; counting calendar days gives the
    // 25th.
    clockAt(2024, 4, 1, 0, 30);
    answerDaily(Json::array());
    open();
    const RecordedRequest asked = server.requestsTo("GET", "/attendance-report/daily-work").at(0);
    EXPECT_EQ(asked.queryParameter("startDate"), "2024-03-25");
    EXPECT_EQ(asked.queryParameter("endDate"), "2024-04-01");
}

struct RebuildRangeCase {
    const char* name;
    const char* zone;
    int endMonth;
    int endDay;
    bool sent;
};

class AttendanceReportRebuildRange
    : public AttendanceReportScreenTest,
      public ::testing::WithParamInterface<RebuildRangeCase> {};

// From 1 January 2024, a leap year, 2 April is 92 days on and 3 April is 93. With both ends
// counted these are 93 and 94 days, so only the first fits the limit of 93. In Berlin the spring
// change makes the span an hour shorter, and dividing elapsed hours by 24 would turn 93 days into
// 92 and let the longer range through.
TEST_P(AttendanceReportRebuildRange, CountsCalendarDaysBetweenThePickedDays) {
    at(GetParam().zone);
    clockAt(2024, 4, 10, 12);
    answerDaily(Json::array());
    // The plain number in the answer is the count that appears in the success message.
    server.script("POST", "/attendance-report/c1/b1/rebuild", ScriptedResponse::text(200, "12"));
    AttendanceReportScreen* screen = open();

    find<AppPrimaryButton>(screen, "attendanceReportChooseRange")->click();
    auto* picker = waitForDialog<DateRangePickerDialog>();
    ASSERT_NE(picker, nullptr);
    // The signals are emitted directly in place of mouse clicks: the first day picked opens the
    // range and the second closes it.
    Q_EMIT picker->calendar()->clicked(QDate(2024, 1, 1));
    Q_EMIT picker->calendar()->clicked(QDate(2024, GetParam().endMonth, GetParam().endDay));
    picker->okButton()->click();
    // With the clock on 10 April the opening range starts on 3 April, so a start in January means
    // that the picked range has been taken over.
    ASSERT_TRUE(waitUntil([screen] { return screen->startDate().month() == 1; }));

    find<AppSecondaryButton>(screen, "attendanceReportRebuild")->click();
    const QString refused = QStringLiteral("!En fazla 93 günlük aralık yeniden üretilebilir.");
    const QString done = QStringLiteral("12 personel-gün için özet üretildi.");
    // Waits for either message, so a wrong decision fails in the comparisons below and not by
    // running out of time.
    ASSERT_TRUE(waitUntil([this, &refused, &done] {
        const QStringList log = snackBarLog(&window);
        return log.contains(refused) || log.contains(done);
    }));
    const auto sent = server.requestsTo("POST", "/attendance-report/c1/b1/rebuild");
    EXPECT_EQ(sent.size(), GetParam().sent ? 1u : 0u);
    EXPECT_EQ(snackBarLog(&window).contains(done), GetParam().sent);
    if (GetParam().sent) {
        EXPECT_EQ(sent.at(0).queryParameter("startDate"), "2024-01-01");
        EXPECT_EQ(sent.at(0).queryParameter("endDate"),
                  QDate(2024, GetParam().endMonth, GetParam().endDay)
                      .toString(QStringLiteral("yyyy-MM-dd"))
                      .toStdString());
    }
}

INSTANTIATE_TEST_SUITE_P(
    Ranges, AttendanceReportRebuildRange,
    ::testing::Values(RebuildRangeCase{"IstanbulNinetyTwo", "Europe/Istanbul", 4, 2, true},
                      RebuildRangeCase{"IstanbulNinetyThree", "Europe/Istanbul", 4, 3, false},
                      RebuildRangeCase{"BerlinNinetyTwo", "Europe/Berlin", 4, 2, true},
                      RebuildRangeCase{"BerlinNinetyThree", "Europe/Berlin", 4, 3, false}),
    [](const auto& row) { return std::string(row.param.name); });

struct FilterCase {
    const char* name;
    const char* field;
    const char* text;
    QStringList shown;
    // Whether the button that clears the filters is expected, which also shows whether the text
    // counts as a filter.
    bool clearShown;
};

class AttendanceReportFilters : public AttendanceReportScreenTest,
                                public ::testing::WithParamInterface<FilterCase> {};

TEST_P(AttendanceReportFilters, ActOnTheLoadedRows) {
    at("Europe/Istanbul");
    clockAt(2024, 3, 10, 15);
    // All three rows fall on the same day and are sent out of name order, so the expected lists
    // also show the sorting by name. 450 and 449 minutes lie on either side of the 7.5 hour limit
    // used in the table.
    answerDaily(Json::array({dailyRow("Ayşe Yılmaz", 5, 0, 450), dailyRow("Ali Kaya", 5, 4, 449),
                             dailyRow("Veli Can", 5, 6, 480)}));
    AttendanceReportScreen* screen = open();
    // Empties the log after loading, so that any request counted at the end could only come from
    // the filter.
    server.clearLog();
    typeInto(screen, GetParam().field, QString::fromUtf8(GetParam().text));
    EXPECT_EQ(names(screen), GetParam().shown);
    EXPECT_EQ(find<AppSecondaryButton>(screen, "attendanceReportClearFilters")->isVisible(),
              GetParam().clearShown);
    EXPECT_EQ(server.requestCount(), 0u);  // filters never ask the server
}

// Net limits are typed in hours, with a comma or a point: 7,5 is 450 minutes. Both limits include
// their own value, so the row with 450 passes the lower and the upper one, while 449 fails the
// lower. Text that is no number is ignored and leaves the clear button hidden. Blanks or a
// lateness of 0 let every row through but still count as a filter.
INSTANTIATE_TEST_SUITE_P(
    Fields, AttendanceReportFilters,
    ::testing::Values(
        FilterCase{"NameWithSpaces", "attendanceReportName", " ayşe ", {"Ayşe Yılmaz"}, true},
        FilterCase{"OnlySpaces", "attendanceReportName", "   ",
                   {"Ali Kaya", "Ayşe Yılmaz", "Veli Can"}, true},
        FilterCase{"NetWithComma", "attendanceReportMinNet", "7,5", {"Ayşe Yılmaz", "Veli Can"},
                   true},
        FilterCase{"NetNotANumber", "attendanceReportMinNet", "abc",
                   {"Ali Kaya", "Ayşe Yılmaz", "Veli Can"}, false},
        FilterCase{"UpperNet", "attendanceReportMaxNet", "7.5", {"Ali Kaya", "Ayşe Yılmaz"}, true},
        FilterCase{"LatenessZero", "attendanceReportMinLate", "0",
                   {"Ali Kaya", "Ayşe Yılmaz", "Veli Can"}, true},
        FilterCase{"LatenessFive", "attendanceReportMinLate", "5", {"Veli Can"}, true}),
    [](const auto& row) { return std::string(row.param.name); });

TEST_F(AttendanceReportScreenTest, NewestDayFirstByNameAndADatelessRowLastUntilADayIsPicked) {
    at("Europe/Istanbul");
    clockAt(2024, 3, 10, 15);
    answerDaily(Json::array({dailyRow("Zeynep", 5), dailyRow(nullptr, std::nullopt),
                             dailyRow("ali", 5), dailyRow("Can", 6)}));
    AttendanceReportScreen* screen = open();
    // The 6th comes before the 5th. Within a day case is ignored, since by character code "Zeynep"
    // would come before "ali". The row without a date goes to the end.
    EXPECT_EQ(names(screen), (QStringList{"Can", "ali", "Zeynep", "<none>"}));

    find<AppSecondaryButton>(screen, "attendanceReportDay")->click();
    auto* picker = waitForDialog<DatePickerDialog>();
    ASSERT_NE(picker, nullptr);
    picker->calendar()->setSelectedDate(QDate(2024, 3, 5));
    picker->findChild<QPushButton*>(QStringLiteral("datePickerOk"))->click();
    ASSERT_TRUE(waitUntil([screen, this] {
        return find<AppSecondaryButton>(screen, "attendanceReportDay")->text() ==
               QStringLiteral("05.03.2024");
    }));
    // A picked day keeps only rows of that date, so the row without one disappears together with
    // the one from the 6th.
    EXPECT_EQ(names(screen), (QStringList{"ali", "Zeynep"}));
    EXPECT_TRUE(find<AppIconAction>(screen, "attendanceReportClearDay")->isVisible());

    // Clearing the filters drops the picked day too, which brings back all four rows and hides the
    // day's own clear icon.
    find<AppSecondaryButton>(screen, "attendanceReportClearFilters")->click();
    EXPECT_EQ(names(screen).size(), 4);
    EXPECT_FALSE(find<AppIconAction>(screen, "attendanceReportClearDay")->isVisible());
}

TEST_F(AttendanceReportScreenTest, TheTableShowsDashesAndATotalsRow) {
    at("Europe/Istanbul");
    clockAt(2024, 3, 10, 15);
    answerDaily(Json::array({dailyRow("Ali", 5, 0, 0), dailyRow("Veli", 5, 3, 450)}));
    AttendanceReportScreen* screen = open();
    EXPECT_EQ(currentState(screen), QStringLiteral("attendanceReportTable"));
    QAbstractItemModel* model = find<QTableView>(screen, "attendanceReportTable")->model();
    // Two people and the totals row, which the model counts as an ordinary last row.
    ASSERT_EQ(model->rowCount(), 3);
    const auto cell = [model](int row, int column) {
        return model->index(row, column).data().toString();
    };
    // A net time of zero and a sign-in time that the answer does not contain are both shown as a
    // dash.
    EXPECT_EQ(cell(0, AttendanceReportModel::Net), QStringLiteral("—"));
    EXPECT_EQ(cell(0, AttendanceReportModel::ActualIn), QStringLiteral("—"));
    EXPECT_EQ(cell(1, AttendanceReportModel::Late), QStringLiteral("3 dk"));
    EXPECT_EQ(cell(2, AttendanceReportModel::Name), QStringLiteral("TOPLAM (2 kayıt)"));
    EXPECT_EQ(cell(2, AttendanceReportModel::Late), QStringLiteral("3 dk"));
    // The totals add up both rows: 0 and 450 minutes make 7 hours 30, and 0 and 3 make the
    // lateness of 3. The day column stays empty, as a sum belongs to no date.
    EXPECT_EQ(cell(2, AttendanceReportModel::Net), QStringLiteral("7s 30d"));
    EXPECT_EQ(cell(2, AttendanceReportModel::Day), QString());
}

TEST_F(AttendanceReportScreenTest, NoRowsAndNoMatchingRowsSayDifferentThings) {
    at("Europe/Istanbul");
    clockAt(2024, 3, 10, 15);
    // Scripted for one request only, so the rows given further down answer the second screen.
    server.script("GET", "/attendance-report/daily-work", ScriptedResponse::json(200, Json::array()));
    AttendanceReportScreen* screen = open();
    EXPECT_EQ(currentState(screen), QStringLiteral("attendanceReportNoData"));
    delete screen;

    // Without this, open() would find the first screen's request in the log and could return
    // before the new rows arrive.
    server.clearLog();
    answerDaily(Json::array({dailyRow("Ali", 5)}));
    screen = open();
    typeInto(screen, "attendanceReportName", QStringLiteral("zeynep"));
    EXPECT_EQ(currentState(screen), QStringLiteral("attendanceReportNoMatch"));
}

// The sign is written once in front and the hours and minutes are taken from the absolute value:
// -65 is 1 hour 5 with a minus. The report form writes zero as a dash and leaves the minutes
// unpadded, while the weekly form pads them to two digits and writes zero out, so 125 becomes "2s
// 05d".
TEST(AttendanceMinutesText, WritesHoursAndMinutesWithTheSignInFront) {
    const std::pair<int64_t, const char*> cases[] = {
        {0, "—"}, {450, "7s 30d"}, {65, "1s 5d"}, {-65, "-1s 5d"}, {-450, "-7s 30d"}};
    for (const auto& [minutes, text] : cases) {
        EXPECT_EQ(attendanceMinutesText(minutes), QString::fromUtf8(text)) << minutes;
    }
    const std::pair<int64_t, const char*> weekly[] = {
        {2700, "45s 00d"}, {125, "2s 05d"}, {0, "0s 00d"}, {-65, "-1s 05d"}};
    for (const auto& [minutes, text] : weekly) {
        EXPECT_EQ(weeklyMinutesText(minutes), QString::fromUtf8(text)) << minutes;
    }
}

class WeeklyWorkloadTabTest : public AttendanceReportScreenTest {
protected:
    // Shows the tab by itself on the fixture's controller, without the report screen around it. As
    // in open(), the wait asks for a sent request as well as an idle controller.
    WeeklyWorkloadTab* openWeekly(const Json& rows) {
        server.script("GET", "/attendance-report/weekly-workload", ScriptedResponse::json(200, rows),
                      -1);
        auto* tab = show(new WeeklyWorkloadTab(controller));
        EXPECT_TRUE(waitUntil([this] {
            return !server.requestsTo("GET", "/attendance-report/weekly-workload").empty() &&
                   !controller.isWeeklyLoading();
        }));
        return tab;
    }
    static QString weekText(WeeklyWorkloadTab* tab) {
        return tab->findChild<QLabel*>(QStringLiteral("weeklyRange"))->text();
    }
    // Reads the row widgets that exist under the tab, so it also shows whether filtering has
    // really removed the rows it hides.
    static QStringList badges(WeeklyWorkloadTab* tab) {
        QStringList texts;
        for (auto* row : tab->findChildren<WeeklyWorkloadRow*>()) {
            texts.append(row->findChild<AppTagBadge*>()->text());
        }
        return texts;
    }
};

TEST_F(WeeklyWorkloadTabTest, ShowsTheMondayToSundayWeekAndAsksForTheReferenceDay) {
    at("Europe/Istanbul");
    // 10 March 2024 is a Sunday, the last day of its week, so the range must reach back to Monday
    // the 4th and not begin a new week. The request carries the day itself and not the Monday.
    clockAt(2024, 3, 10, 15);
    WeeklyWorkloadTab* tab = openWeekly(Json::array());
    EXPECT_EQ(weekText(tab), QStringLiteral("04.03.2024 - 10.03.2024"));
    EXPECT_EQ(server.requestsTo("GET", "/attendance-report/weekly-workload").at(0).queryParameter("date"),
              "2024-03-10");
    EXPECT_EQ(tab->findChild<QStackedWidget*>(QStringLiteral("weeklyListBox"))
                  ->currentWidget()
                  ->objectName(),
              QStringLiteral("weeklyEmpty"));
}

TEST_F(WeeklyWorkloadTabTest, PreviousWeekFromAMonday) {
    at("Europe/Berlin");
    // On a Monday the week starts today, so the previous one begins seven days earlier. That is 26
    // February, as 2024 has a 29th.
    clockAt(2024, 3, 4, 9);
    WeeklyWorkloadTab* tab = openWeekly(Json::array());
    tab->findChild<AppIconAction*>(QStringLiteral("weeklyPrevious"))->click();
    // The label changes with the click itself; only the request has to be waited for, as the
    // second after the one made on opening.
    EXPECT_EQ(weekText(tab), QStringLiteral("26.02.2024 - 03.03.2024"));
    ASSERT_TRUE(waitUntil([this] {
        return server.requestsTo("GET", "/attendance-report/weekly-workload").size() == 2;
    }));
    EXPECT_EQ(server.requestsTo("GET", "/attendance-report/weekly-workload").back().queryParameter("date"),
              "2024-02-26");
}

TEST_F(WeeklyWorkloadTabTest, RowsMeasureAgainstTheLimitAndFollowTheServersStatus) {
    at("Europe/Istanbul");
    clockAt(2024, 3, 10, 15);
    // The first row goes over its limit, the second has a limit of 0, and the third has a status
    // the tab does not know and no figures.
    WeeklyWorkloadTab* tab = openWeekly(Json::array(
        {{{"employeeName", "Ayşe"}, {"workedMinutes", 2400}, {"plannedRemainingMinutes", 600},
          {"projectedMinutes", 3000}, {"limitMinutes", 2700}, {"status", "WARNING"}},
         {{"employeeName", "Ali"}, {"workedMinutes", 1350}, {"projectedMinutes", 1350},
          {"limitMinutes", 0}, {"status", "OK"}},
         {{"employeeName", "Can"}, {"status", "SOMETHING_NEW"}}}));
    const QList<WeeklyWorkloadRow*> rows = tab->findChildren<WeeklyWorkloadRow*>();
    ASSERT_EQ(rows.size(), 3);
    const QString over = rows[0]->findChild<QLabel*>(QStringLiteral("weeklyWorkloadFigures"))->text();
    // 2400, 600 and 3000 minutes are 40, 10 and 50 hours. The projection passes the 2700 minute
    // limit by 300, which gives the +5 hours at the end.
    EXPECT_EQ(over, QStringLiteral("Gerçekleşen 40s 00d  •  Planlı kalan 10s 00d  •  Tahmini "
                                   "50s 00d / 45s 00d  (+5s 00d)"));
    auto* bar = rows[0]->findChild<WorkloadBar*>();
    // 3000 of 2700 would be more than a full bar, so the share stops at 1, while the worked part
    // keeps its true proportion.
    EXPECT_DOUBLE_EQ(bar->projectedShare(), 1.0);
    EXPECT_DOUBLE_EQ(bar->workedShare(), 2400.0 / 2700.0);
    // A limit of 0 is replaced by 2700 minutes, or 45 hours, so 1350 minutes fill half the bar.
    // Nothing follows the limit here because it is not exceeded.
    EXPECT_TRUE(rows[1]
                    ->findChild<QLabel*>(QStringLiteral("weeklyWorkloadFigures"))
                    ->text()
                    .endsWith(QStringLiteral("Tahmini 22s 30d / 45s 00d")));
    EXPECT_DOUBLE_EQ(rows[1]->findChild<WorkloadBar*>()->workedShare(), 0.5);
    EXPECT_EQ(badges(tab), (QStringList{"SINIRA YAKIN", "UYGUN", "UYGUN"}));

    // Ali's OK row drops out, but Can's stays: the unknown status wears the same badge as OK, yet
    // the filter does not treat it as OK.
    tab->findChild<AppChoiceChip*>(QStringLiteral("weeklyRiskyOnly"))->click();
    EXPECT_EQ(badges(tab), (QStringList{"SINIRA YAKIN", "UYGUN"}));
    // The name filter works on top of the chip, and it ignores the blanks around the text and its
    // case.
    tab->findChild<AppFormField*>(QStringLiteral("weeklyName"))->setText(QStringLiteral(" CAN "));
    ASSERT_EQ(tab->shownRows().size(), 1u);
    EXPECT_EQ(tab->shownRows().front().employeeName, QStringLiteral("Can"));
}

}  // namespace
