// The shift calendar's data side against the test application server with
// real boxes: its windows and keys (in two zones with clock changes), when it
// fetches, the holiday years, the events, names and planned minutes, and
// windows whose answers cross.

#include "controllers/personnel/work_schedule_calendar_data.h"

#include <gtest/gtest.h>

#include <QWidget>

#include "controllers/personnel/employee_controller.h"
#include "controllers/personnel/work_schedule_controller.h"
#include "support/gtest_printers.h"
#include "support/offline_fixture.h"
#include "support/run_coroutine.h"
#include "support/scoped_time_zone.h"
#include "util/clock.h"

namespace {

// Every grid assertion below goes through this one path: the counts, the last sent body and the
// scripted late answer.
const std::string kScheduleGrid = "/employee-work-schedule/grid";

// passive and businessId hold the values the calendar's grid request filters on, and employeeId is
// the one SetUp seeds, so an event made from this record can show a name.
EmployeeWorkSchedule wsdShift(const char* id, DateTime start, DateTime end,
                              std::optional<int64_t> breakMinutes = std::nullopt,
                              std::optional<bool> leave = std::nullopt) {
    EmployeeWorkSchedule record;
    record.id = QString::fromLatin1(id);
    record.employeeId = u"e1"_qs;
    record.startDateTime = start;
    record.endDateTime = end;
    record.plannedBreakMinutes = breakMinutes;
    record.isLeave = leave;
    record.passive = false;
    record.businessId = u"b1"_qs;
    return record;
}

// A shift from 08:00 to 17:00 of `day`, as the server holds it.
Json wsdDayShift(const char* id, const QDate& day) {
    return wsdShift(id, DateTime::local(day.year(), day.month(), day.day(), 8),
                    DateTime::local(day.year(), day.month(), day.day(), 17))
        .toJson();
}

// The grid filter's value of a property, as last sent.
std::string wsdFilter(const Json& request, const std::string& property) {
    // Values come back as JSON text, so a string keeps its quotes and a boolean reads false
    // without them. That is why the expected texts are raw strings such as "b1" with the quotes
    // inside. A property that was not sent gives an empty text, which no dumped value equals.
    for (const Json& filter : request["filters"]) {
        if (filter["propertyName"] == property) {
            return filter["filterValue"][0].dump();
        }
    }
    return {};
}

// Holds real controllers and services over the test server, with a clock the test sets by hand. A
// test calls start for the first window, then moves it with onDayChange, which is not awaited, so
// it must settle or wait before looking at requests or events.
class CalendarDataTest : public OfflineFixture {
protected:
    void SetUp() override {
        signIn();
        server.seed("/employee", {{{"id", "e1"},
                                   {"firstName", "Ayşe"},
                                   {"lastName", "Kaya"},
                                   {"businessId", "b1"},
                                   {"passive", false}}});
    }

    // Reads still running would resume on this test's controllers after they are gone.
    void TearDown() override {
        // Both controllers are waited for, because the calendar reads shifts through one and
        // employee names through the other.
        waitUntil([&] { return !controller.isLoading.get() && !employees.isLoading.get(); });
    }

    // Opens the data side at `now` and waits for its first window.
    void start(DateTime now) {
        // The clock must be in place before the load, because the first window is counted from the
        // current time: 15 days back and 15 ahead, so 10 June 09:00 gives 26 May 09:00 to 25 June
        // 09:00.
        clock = std::make_unique<ManualClock>(now.microsecondsSinceEpoch());
        clockScope = std::make_unique<ScopedClock>(*clock);
        data = std::make_unique<WorkScheduleCalendarData>(controller, employees, &page);
        runCoroutine(data->loadInitialData());
    }
    size_t gridRequests() const { return server.requestsTo("POST", kScheduleGrid).size(); }
    // There is no last element before the first grid request, so call this only once one has been
    // sent.
    Json lastGrid() const { return server.requestsTo("POST", kScheduleGrid).back().json(); }
    // Lets a fetch that was not awaited finish.
    void settle(size_t requests) {
        // The count includes every grid request since the test began, the first window's too, so
        // one day change that fetches after start means settle(2).
        waitUntil([&] { return gridRequests() >= requests && !controller.isLoading.get(); });
        // The condition never holds, so this waits the full 30 ms. An unwanted extra request gets
        // time to show up before the count is compared.
        waitUntil([] { return false; }, std::chrono::milliseconds(30));
    }
    // Ids in list order. A record without an id still takes a place, as an empty string, so the
    // length matches the shown list.
    std::vector<QString> shownIds() const {
        std::vector<QString> ids;
        for (const EmployeeWorkSchedule& record : controller.schedules.items()) {
            ids.push_back(record.id.value_or(QString()));
        }
        return ids;
    }

    // Members are destroyed in reverse order, so data goes before the controllers and the page it
    // was given, clockScope before its clock, and each controller before its service. Keep that
    // order when adding one.
    WorkScheduleService scheduleService;
    WorkScheduleController controller{scheduleService};
    EmployeeService employeeService;
    EmployeeController employees{employeeService};
    QWidget page;
    std::unique_ptr<ManualClock> clock;
    std::unique_ptr<ScopedClock> clockScope;
    std::unique_ptr<WorkScheduleCalendarData> data;
};

// The day is a plain QDate because the table is built when the tests are registered, before any
// row's zone is set. The test turns it into a local time once the zone holds. from and to are
// quoted JSON texts as wsdFilter returns them.
struct WindowCase {
    const char* name;
    const char* zone;
    QDate day;
    const char* from;
    const char* to;
    const char* key;
};

class CalendarWindows : public CalendarDataTest, public ::testing::WithParamInterface<WindowCase> {};

TEST_P(CalendarWindows, ADayChangeAsksForCalendarDaysAroundIt) {
    const WindowCase& row = GetParam();
    // Set before start, since both the clock's time and the window's midnights are worked out in
    // the local zone.
    ScopedTimeZone zone(row.zone);
    start(DateTime::local(2026, 6, 10, 12));  // a first window in other months
    data->onDayChange(DateTime::local(row.day.year(), row.day.month(), row.day.day()));
    settle(2);
    ASSERT_EQ(gridRequests(), 2u);
    // A day change asks from 7 days before the day to 21 days after it, at midnight: 13 December
    // gives 6 December to 3 January.
    EXPECT_EQ(wsdFilter(lastGrid(), "startDateTime"), row.from);
    EXPECT_EQ(wsdFilter(lastGrid(), "endDateTime"), row.to);
    // The key names only the first and last month of the window, so different windows can share
    // one.
    EXPECT_EQ(WorkScheduleCalendarData::rangeKey(data->rangeStart(), data->rangeEnd()),
              QString::fromLatin1(row.key));
}

// The Berlin rows for October and March have a clock change inside the window. Counting 24-hour
// blocks would miss midnight there: 27 October less 168 hours is 20 October 01:00, and 15 March
// plus 504 hours is 5 April 01:00.
INSTANTIATE_TEST_SUITE_P(
    Days, CalendarWindows,
    ::testing::Values(
        WindowCase{"IstanbulYearEnd", "Europe/Istanbul", QDate(2026, 12, 13),
                   R"("2026-12-06T00:00:00.000")", R"("2027-01-03T00:00:00.000")",
                   "2026-12_2027-01"},
        WindowCase{"BerlinYearEnd", "Europe/Berlin", QDate(2026, 12, 13),
                   R"("2026-12-06T00:00:00.000")", R"("2027-01-03T00:00:00.000")",
                   "2026-12_2027-01"},
        WindowCase{"BerlinAfterOctoberChange", "Europe/Berlin", QDate(2026, 10, 27),
                   R"("2026-10-20T00:00:00.000")", R"("2026-11-17T00:00:00.000")",
                   "2026-10_2026-11"},
        WindowCase{"BerlinBeforeMarchChange", "Europe/Berlin", QDate(2027, 3, 15),
                   R"("2027-03-08T00:00:00.000")", R"("2027-04-05T00:00:00.000")",
                   "2027-03_2027-04"}),
    [](const auto& row) { return std::string(row.param.name); });

TEST_F(CalendarDataTest, TheFirstWindowKeepsTheClockTimeAcrossAClockChange) {
    ScopedTimeZone zone("Europe/Berlin");
    // Fifteen days back crosses the end of summer time on 25 October. Subtracting 360 hours would
    // land on 10:30, while calendar days keep 09:30.
    start(DateTime::local(2026, 11, 5, 9, 30));
    ASSERT_EQ(gridRequests(), 1u);
    EXPECT_EQ(wsdFilter(lastGrid(), "startDateTime"), R"("2026-10-21T09:30:00.000")");
    EXPECT_EQ(wsdFilter(lastGrid(), "endDateTime"), R"("2026-11-20T09:30:00.000")");
    EXPECT_EQ(wsdFilter(lastGrid(), "businessId"), R"("b1")");
    EXPECT_EQ(wsdFilter(lastGrid(), "passive"), "false");
    EXPECT_EQ(lastGrid()["pageSize"], 500);
}

TEST_F(CalendarDataTest, ADayChangeBeforeTheFirstFetchSendsNothing) {
    clock = std::make_unique<ManualClock>(DateTime::local(2026, 6, 10, 9).microsecondsSinceEpoch());
    clockScope = std::make_unique<ScopedClock>(*clock);
    // Built by hand instead of through start, because start would run loadInitialData and the test
    // needs the state before it.
    data = std::make_unique<WorkScheduleCalendarData>(controller, employees, &page);
    data->onDayChange(DateTime::local(2026, 8, 3));
    // Nothing is expected to happen, so there is no condition to wait for, only a span in which a
    // wrong request could arrive.
    waitUntil([] { return false; }, std::chrono::milliseconds(50));
    EXPECT_EQ(gridRequests(), 0u);
}

TEST_F(CalendarDataTest, AWindowInsideTheOneFetchedAsksNothingUntilAChangeFetchesAgain) {
    start(DateTime::local(2026, 6, 10, 9));  // 26 May 09:00 to 25 June 09:00
    data->onDayChange(DateTime::local(2026, 6, 3));  // 27 May to 24 June: inside it
    settle(1);
    EXPECT_EQ(gridRequests(), 1u);

    controller.selectedEmployeeId.set(u"e1"_qs);
    // A refetch goes out although the window is already covered, which is how a newly chosen
    // employee reaches the filter.
    runCoroutine(data->refetch());
    EXPECT_EQ(gridRequests(), 2u);
    EXPECT_EQ(wsdFilter(lastGrid(), "employeeId"), R"("e1")");
    // The refetch uses the window of the last day change, not the one first fetched. The move to 3
    // June therefore changed the range even though it sent nothing.
    EXPECT_EQ(wsdFilter(lastGrid(), "startDateTime"), R"("2026-05-27T00:00:00.000")");
}

TEST_F(CalendarDataTest, ALaterWindowOfTheSameMonthsShowsTheShiftsOnItsNewDays) {
    server.seed("/employee-work-schedule",
                {wsdDayShift("july", QDate(2026, 7, 20)), wsdDayShift("aug5", QDate(2026, 8, 5))});
    start(DateTime::local(2026, 7, 19, 12));  // 4 July to 3 August: 2026-07_2026-08
    EXPECT_EQ(shownIds(), std::vector<QString>{u"july"_qs});

    // The fetched window ends on 3 August, so 5 August was never asked for. Matching on the month
    // key alone would leave the July shift on screen and the August one missing.
    data->onDayChange(DateTime::local(2026, 8, 1));  // 25 July to 22 August: the same key
    settle(2);
    EXPECT_EQ(gridRequests(), 2u);
    EXPECT_EQ(wsdFilter(lastGrid(), "startDateTime"), R"("2026-07-25T00:00:00.000")");
    EXPECT_EQ(shownIds(), std::vector<QString>{u"aug5"_qs});
    ASSERT_EQ(data->events().size(), 1u);
    EXPECT_EQ(data->events()[0].start, DateTime::local(2026, 8, 5, 8));
}

TEST_F(CalendarDataTest, AFailedHolidayYearIsAskedAgainWhileTheOtherShows) {
    server.seed("/employee-holiday",
                {{{"id", "h1"}, {"date", "2026-12-31"}, {"name", "Yılbaşı Arifesi"}, {"closed", false}},
                 {{"id", "h2"}, {"date", "2027-01-01"}, {"name", "Yılbaşı"}, {"closed", true}}});
    // The scripted failure is used up by the first holiday request, the one for 2026. The request
    // for 2027 then gets the seeded answer.
    server.script("GET", "/employee-holiday", ScriptedResponse::text(500, "", "text/plain"));
    start(DateTime::local(2026, 12, 28, 10));  // the window reaches into 2027

    std::vector<QString> titles;
    for (const CalendarEvent& event : data->events()) {
        titles.push_back(event.title);
    }
    // One year's failure does not hold back the other's holidays.
    EXPECT_EQ(titles, std::vector<QString>{u"Yılbaşı"_qs});
    EXPECT_EQ(data->dayMarks().value(QDate(2027, 1, 1)).color, QColor::fromRgba(0xFFD32F2F));

    // A window inside the first: no grid request, but the failed year is asked again.
    data->onDayChange(DateTime::local(2026, 12, 21));
    // The repeated holiday read is not awaited by onDayChange, so the test waits for its event to
    // appear.
    ASSERT_TRUE(waitUntil([&] { return data->events().size() == 2; }));
    EXPECT_EQ(gridRequests(), 1u);
    std::vector<std::string> years;
    for (const RecordedRequest& request : server.requestsTo("GET", "/employee-holiday")) {
        years.push_back(request.queryParameter("year").value_or(""));
    }
    // Only the failed year is repeated. 2027 was answered, so it is not asked for a second time.
    EXPECT_EQ(years, (std::vector<std::string>{"2026", "2027", "2026"}));
    ASSERT_EQ(data->events().size(), 2u);
    // The repeated year's event stands second although its date is earlier, so the list is not in
    // date order. A holiday that is not closed gets the "(açık)" suffix and a different mark
    // colour from a closed one.
    EXPECT_EQ(data->events()[1].title, u"Yılbaşı Arifesi (açık)"_qs);
    EXPECT_TRUE(data->events()[1].allDay);
    EXPECT_EQ(data->dayMarks().value(QDate(2026, 12, 31)).color, QColor::fromRgba(0xFFEF5350));
}

TEST_F(CalendarDataTest, EventsNameTheEmployeeOrTheIdOrNobody) {
    start(DateTime::local(2026, 6, 10, 9));
    EmployeeWorkSchedule known = wsdShift("w1", DateTime::local(2026, 6, 10, 8),
                                          DateTime::local(2026, 6, 10, 17));
    EXPECT_EQ(data->scheduleToEvent(known).title, u"Ayşe Kaya — Mesai"_qs);
    EXPECT_EQ(data->scheduleToEvent(known).color, QColor::fromRgba(0xFF5C6BC0));

    // No employee e9 is seeded, so the title falls back to the id. The leave flag changes both the
    // label and the colour.
    EmployeeWorkSchedule stranger = known;
    stranger.employeeId = u"e9"_qs;
    stranger.isLeave = true;
    stranger.leaveType = u"sick"_qs;
    EXPECT_EQ(data->scheduleToEvent(stranger).title, u"e9 — İzin: Hastalık İzni"_qs);
    EXPECT_EQ(data->scheduleToEvent(stranger).color, QColor::fromRgba(0xFFFB8C00));

    EmployeeWorkSchedule nobody;
    nobody.startDateTime = DateTime::local(2026, 6, 10, 8);
    const CalendarEvent open = data->scheduleToEvent(nobody);
    EXPECT_EQ(open.title, u"?? Personel — Mesai"_qs);
    // A missing end becomes eight hours after the current time, not after the start: the clock
    // says 09:00, so the event ends at 17:00 rather than 16:00. The int64_t keeps the microsecond
    // product from overflowing a 32-bit int.
    EXPECT_EQ(open.end, DateTime::now().addMicroseconds(int64_t(8) * 3600 * 1000000));
}

TEST_F(CalendarDataTest, AnOlderWindowAnsweredLastLeavesTheShownOneAlone) {
    server.seed("/employee-work-schedule",
                {wsdDayShift("july", QDate(2026, 7, 20)), wsdDayShift("sept", QDate(2026, 9, 14))});
    start(DateTime::local(2026, 6, 10, 9));
    // Scripted after start, otherwise the first window's request would take the held answer.
    server.script("POST", kScheduleGrid,
                  OfflineFixture::late(ScriptedResponse::json(
                      200, Json::array({wsdDayShift("july", QDate(2026, 7, 20))}))));
    data->onDayChange(DateTime::local(2026, 7, 15));  // held
    // The held answer goes to the first request the server reads, so July must be there first.
    ASSERT_TRUE(waitUntil([&] { return server.heldCount() == 1; }));
    data->onDayChange(DateTime::local(2026, 9, 10));  // answered at once
    ASSERT_TRUE(waitUntil([&] { return shownIds() == std::vector<QString>{u"sept"_qs}; }));
    server.releaseHeld();
    // All three requests (first window, July, September) are already counted, so what matters here
    // is the time it gives the released July answer to arrive and be handled.
    settle(3);
    EXPECT_EQ(shownIds(), std::vector<QString>{u"sept"_qs});
    ASSERT_EQ(data->events().size(), 1u);
    EXPECT_EQ(data->events()[0].title, u"Ayşe Kaya — Mesai"_qs);

    // Back in July, the kept answer shows without a new request.
    data->onDayChange(DateTime::local(2026, 7, 15));
    // The late July answer was not shown when it came, but it was kept under its own window and
    // can serve this return.
    ASSERT_TRUE(waitUntil([&] { return shownIds() == std::vector<QString>{u"july"_qs}; }));
    EXPECT_EQ(gridRequests(), 3u);
}

struct MinutesCase {
    const char* name;
    DateTime start;
    DateTime end;
    std::optional<int64_t> breakMinutes;
    std::optional<bool> leave;
    int64_t minutes;
};

class PlannedMinutes : public ::testing::TestWithParam<MinutesCase> {};

TEST_P(PlannedMinutes, CountsShiftsStartingInTheWeek) {
    const MinutesCase& row = GetParam();
    // 8 June 2026 is a Monday, so the counted week runs from there up to 15 June.
    const DateTime monday = DateTime::local(2026, 6, 8);
    const std::vector<EmployeeWorkSchedule> records{
        wsdShift("w", row.start, row.end, row.breakMinutes, row.leave)};
    EXPECT_EQ(WorkScheduleCalendarData::plannedWorkMinutes(
                  records, monday, WorkScheduleCalendarData::addDays(monday, 7)),
              row.minutes);
}

// Nine hours less a 60-minute break is 480. A 45-minute break in a 30-minute shift gives 0, not
// -15, and a break of -30 leaves 240, not 270. The Sunday 23:00 shift counts nothing although
// seven of its hours fall on Monday, because the start decides the week.
INSTANTIATE_TEST_SUITE_P(
    Shifts, PlannedMinutes,
    ::testing::Values(
        MinutesCase{"EightToFiveWithAnHour", DateTime::local(2026, 6, 9, 8),
                    DateTime::local(2026, 6, 9, 17), 60, std::nullopt, 480},
        MinutesCase{"HalfAnHourWithMoreBreak", DateTime::local(2026, 6, 9, 8),
                    DateTime::local(2026, 6, 9, 8, 30), 45, false, 0},
        MinutesCase{"NegativeBreakCappedAtTheDuration", DateTime::local(2026, 6, 9, 8),
                    DateTime::local(2026, 6, 9, 12), -30, false, 240},
        MinutesCase{"ALeave", DateTime::local(2026, 6, 9, 8), DateTime::local(2026, 6, 9, 17),
                    std::nullopt, true, 0},
        MinutesCase{"StartsSundayNightBefore", DateTime::local(2026, 6, 7, 23),
                    DateTime::local(2026, 6, 8, 7), std::nullopt, false, 0},
        MinutesCase{"EndsBeforeItStarts", DateTime::local(2026, 6, 9, 17),
                    DateTime::local(2026, 6, 9, 8), std::nullopt, false, 0}),
    [](const auto& row) { return std::string(row.param.name); });

// A zero part is left out, so 480 is "8sa" and 450 is "7sa 30dak", but 0 still reads "0dak"
// instead of an empty text.
TEST(CalendarFormat, MinutesReadAsHoursAndMinutes) {
    EXPECT_EQ(WorkScheduleCalendarData::formatMinutes(0), u"0dak"_qs);
    EXPECT_EQ(WorkScheduleCalendarData::formatMinutes(480), u"8sa"_qs);
    EXPECT_EQ(WorkScheduleCalendarData::formatMinutes(450), u"7sa 30dak"_qs);
    // 14 June is a Sunday, so its last minute still belongs to the week that began on Monday the
    // 8th.
    EXPECT_EQ(WorkScheduleCalendarData::weekStart(DateTime::local(2026, 6, 14, 23, 59)),
              DateTime::local(2026, 6, 8));
}

}  // namespace
