// The test server's attendance report, worked out from day patterns, as the
// report client reads it; and the demo world's patterns, which must give the
// report screen late, absent and incomplete days, warnings and risky weeks.

#include <gtest/gtest.h>

#include <QDate>

#include <set>
#include <string>
#include <vector>

#include "peers/dev_seed.h"
#include "services/personnel/employee_report_service.h"
#include "support/gtest_printers.h"
#include "support/offline_fixture.h"
#include "support/run_coroutine.h"
#include "util/http/api_exception.h"

namespace {

// A day planned from 09:00 to `plannedEnd`, worked from `start` to `end`.
Json arPatternDay(const char* start, const char* end, int net, const char* status = "COMPLIANT",
                  Json warning = nullptr, const char* plannedEnd = "18:00") {
    // The net minutes are stated by the caller and not worked out from the times, so a new day
    // must be given a figure that fits. 09:00 to 18:00 is 540 minutes, less the fixed 60 of break
    // leaves 480; a start at 09:14 leaves 466.
    Json day = {{"plannedStart", "09:00"}, {"plannedEnd", plannedEnd},
                {"actualStart", start},    {"actualEnd", end},
                {"netWorkMinutes", net},   {"totalBreakMinutes", 60},
                {"complianceStatus", status}};
    // A day without a warning has no legalWarning key at all, rather than a key holding null.
    if (!warning.is_null()) {
        day["legalWarning"] = warning;
    }
    return day;
}

// The business decides whose report the employee appears in. The last name is fixed, so the tests
// look for full names such as "Ayşe Test".
Json arEmployee(const char* id, const char* first, const char* business) {
    return {{"id", id}, {"firstName", first}, {"lastName", "Test"}, {"businessId", business}};
}

// Seeds the server with employees and day patterns only. Every row, warning and weekly total the
// tests read is therefore worked out by the test server from these patterns, and changing one day
// here shifts the expected numbers in several tests below.
class AttendanceReportAnswersTest : public OfflineFixture {
protected:
    void SetUp() override {
        signIn();
        const Json nine = arPatternDay("09:00", "18:00", 480);
        const Json late = arPatternDay("09:14", "18:00", 466, "LATE");
        // An absent day is planned but has no actual times, and its zero minutes add nothing to a
        // week. It still produces a report row, unlike a null day.
        const Json absent = {{"plannedStart", "09:00"},
                             {"plannedEnd", "18:00"},
                             {"netWorkMinutes", 0},
                             {"complianceStatus", "ABSENT"}};
        const Json warned = arPatternDay(
            "09:00", "18:00", 480, "COMPLIANT",
            {{"ruleType", "REST"}, {"message", "Dinlenme süresi kısa."}});
        // The planned end moves with the actual one, so the extra half hour is planned work: 570
        // minutes less 60 of break is 510, and five such days make 2550.
        const Json longDay = arPatternDay("09:00", "18:30", 510, "COMPLIANT", nullptr, "18:30");
        // The fifth employee belongs to b2, which keeps b1's answers honest: e9 must stay out of
        // them until a test switches the session's business.
        server.seed("/employee", {arEmployee("e1", "Ayşe", "b1"), arEmployee("e2", "Can", "b1"),
                                  arEmployee("e3", "Eda", "b1"), arEmployee("e4", "Nur", "b1"),
                                  arEmployee("e9", "Oya", "b2")});
        // Each list is a cycle that starts on a Monday and repeats after its own length; null is a
        // day off and gives no row. The one-day pattern of e9 therefore gives a row on every date,
        // seven in a week. The last pattern names an employee who does not exist and must add no
        // row to either business.
        server.seed("/attendance-report/pattern",
                    {{{"id", "p1"},
                      {"employeeId", "e1"},
                      {"days", {late, nullptr, absent, nine, warned, nine, nullptr}}},
                     {{"id", "p2"},
                      {"employeeId", "e2"},
                      {"days", {nine, nine, nine, nine, nine, nullptr, nullptr}}},
                     {{"id", "p3"},
                      {"employeeId", "e3"},
                      {"days", {longDay, longDay, longDay, longDay, longDay, nullptr, nullptr}}},
                     {{"id", "p4"},
                      {"employeeId", "e4"},
                      {"days", {nine, nine, nine, nine, nine, nine, nullptr}}},
                     {{"id", "p9"}, {"employeeId", "e9"}, {"days", {nine}}},
                     {{"id", "p-gone"}, {"employeeId", "e-none"}, {"days", {nine}}}});
    }

    EmployeeReportService reports;
};

// One date range and the days on which e1 must have a row. Both ends belong to the range, so a
// range may be a single day.
struct ArRangeCase {
    const char* name;
    QDate start;
    QDate end;
    std::vector<std::string> ayseDays;  // e1's rows; e2 and e3 work Monday to Friday
};

class AttendanceReportRanges : public AttendanceReportAnswersTest,
                               public ::testing::WithParamInterface<ArRangeCase> {};

// Reads the whole report for the range, then checks three things in one pass: the order of the
// rows, the days of e1, and that nobody of the other business is among them.
TEST_P(AttendanceReportRanges, DailyRowsFollowThePatternsDayByDay) {
    const ArRangeCase& row = GetParam();
    const auto rows = runCoroutine(reports.getDailyWorkReport(
        DateTime::local(row.start.year(), row.start.month(), row.start.day()),
        DateTime::local(row.end.year(), row.end.month(), row.end.day())));
    std::vector<std::string> ayse;
    std::set<QString> names;
    QString previous;
    for (const EmployeeDailyWorkReport& report : rows) {
        // Both fields are optional and are dereferenced below, so a row lacking either one must
        // end the test here.
        ASSERT_TRUE(report.date && report.employeeName);
        const QString day = report.date->dayText();
        // Day texts are year first and zero-padded, so comparing them as text compares the dates.
        // Equal days are allowed because several employees have a row on the same day, and the
        // empty starting value sorts before the first one.
        EXPECT_GE(day, previous) << "rows go day by day";
        previous = day;
        names.insert(*report.employeeName);
        if (*report.employeeName == u"Ayşe Test") {
            ayse.push_back(day.toStdString());
        }
    }
    // Compared as a full list, so an extra row on a day off or a doubled day fails as surely as a
    // missing one.
    EXPECT_EQ(ayse, row.ayseDays);
    EXPECT_EQ(names.count(u"Oya Test"_qs), 0u) << "another business";
}

// 4 March 2024 is a Monday, day 0 of the pattern. In the second case the 10th is day 6, off, the
// 11th is day 0 again, late, and the 12th is day 1, off, which leaves one row. 29 December 1969 is
// a Monday too, but its day count from 1970 is negative, where a plain C++ remainder could go
// negative; it must still land on day 0. A reversed range gives an empty list and no failure.
INSTANTIATE_TEST_SUITE_P(
    Ranges, AttendanceReportRanges,
    ::testing::Values(
        ArRangeCase{"AWeek", {2024, 3, 4}, {2024, 3, 10},
                    {"2024-03-04", "2024-03-06", "2024-03-07", "2024-03-08", "2024-03-09"}},
        ArRangeCase{"TheCycleRepeats", {2024, 3, 10}, {2024, 3, 12}, {"2024-03-11"}},
        ArRangeCase{"BeforeTheEpochMonday", {1969, 12, 29}, {1969, 12, 30}, {"1969-12-29"}},
        ArRangeCase{"ADayOff", {2024, 3, 5}, {2024, 3, 5}, {}},
        ArRangeCase{"EndBeforeStart", {2024, 3, 10}, {2024, 3, 4}, {}}),
    [](const auto& row) { return std::string(row.param.name); });

// The range covers days 0 to 2 of e1's pattern: late, off and absent. Two rows are expected, and
// the index into them follows the order of the days.
TEST_F(AttendanceReportAnswersTest, ADayRowCarriesItsTimesOnThatDay) {
    const auto rows = runCoroutine(
        reports.getDailyWorkReport(DateTime::local(2024, 3, 4), DateTime::local(2024, 3, 6)));
    std::vector<EmployeeDailyWorkReport> ayse;
    for (const EmployeeDailyWorkReport& report : rows) {
        if (report.employeeName == u"Ayşe Test"_qs) {
            ayse.push_back(report);
        }
    }
    ASSERT_EQ(ayse.size(), 2u);
    const EmployeeDailyWorkReport& late = ayse[0];
    // The row's id joins the pattern's id and the day, so the same day of a later cycle gets an id
    // of its own.
    EXPECT_EQ(late.id, u"p1-2024-03-04"_qs);
    EXPECT_EQ(late.complianceStatus, u"LATE"_qs);
    EXPECT_EQ(late.netWorkMinutes, 466);
    // The pattern holds clock times only; the row joins them to its own date and answers full
    // local times.
    EXPECT_EQ(late.plannedStart, DateTime::local(2024, 3, 4, 9));
    EXPECT_EQ(late.actualStart, DateTime::local(2024, 3, 4, 9, 14));
    EXPECT_EQ(late.actualEnd, DateTime::local(2024, 3, 4, 18));
    EXPECT_EQ(ayse[1].complianceStatus, u"ABSENT"_qs);
    // The pattern has no start for an absent day, and the row leaves it empty instead of using
    // midnight or the planned start.
    EXPECT_FALSE(ayse[1].actualStart);
}

// The only warning sits on day 4 of e1's pattern, a Friday. From 4 to 15 March that day comes
// twice, on the 8th and on the 15th, and the second hit also proves that the end day is included.
TEST_F(AttendanceReportAnswersTest, LegalWarningsAreThoseOfTheRangesDays) {
    const auto inRange = runCoroutine(
        reports.getLegalCompliance(DateTime::local(2024, 3, 4), DateTime::local(2024, 3, 15)));
    EXPECT_FALSE(inRange.failed);
    ASSERT_EQ(inRange.warnings.size(), 2u);
    EXPECT_EQ(inRange.warnings[0].employeeName, u"Ayşe Test"_qs);
    EXPECT_EQ(inRange.warnings[0].message, u"Dinlenme süresi kısa."_qs);
    EXPECT_EQ(inRange.warnings[0].date, DateTime::local(2024, 3, 8));
    EXPECT_EQ(inRange.warnings[1].date, DateTime::local(2024, 3, 15));

    // From the 9th to the 14th lies exactly between the two Fridays. An empty list must come with
    // failed unset, since that flag is how a caller tells "no warnings" from "could not be read".
    const auto none = runCoroutine(
        reports.getLegalCompliance(DateTime::local(2024, 3, 9), DateTime::local(2024, 3, 14)));
    EXPECT_FALSE(none.failed);
    EXPECT_TRUE(none.warnings.empty());
}

// One day within the same week and the state of the week as seen from it. Minutes of the days up
// to and including that day count as worked, the later ones as planned and remaining.
struct ArWeekCase {
    const char* name;
    QDate date;
    std::vector<std::string> statuses;  // e1 to e4
    int64_t canWorked;
    int64_t canRemaining;
};

class AttendanceReportWeeks : public AttendanceReportAnswersTest,
                              public ::testing::WithParamInterface<ArWeekCase> {};

// e1 misses a day and stays under the limit, e2 works five days of 480 minutes,
// e3 five of 510 (2550: within 3 hours of 2700), e4 six of 480.
TEST_P(AttendanceReportWeeks, WorkedDaysAndPlannedDaysMeetTheLimit) {
    const ArWeekCase& row = GetParam();
    // The hour is given on purpose: at 15:00 the whole day already counts as worked, so Monday
    // yields 480 and not a part of it.
    const auto weeks = runCoroutine(reports.getWeeklyWorkload(
        DateTime::local(row.date.year(), row.date.month(), row.date.day(), 15)));
    // One entry for each employee of b1 and none for e9. The size must hold before weeks[1] is
    // read below.
    ASSERT_EQ(weeks.size(), 4u);
    std::vector<std::string> statuses;
    for (const WeeklyWorkload& week : weeks) {
        statuses.push_back(week.status.toStdString());
        EXPECT_EQ(week.limitMinutes, 2700);
        // The projection is the sum of both parts, so it stays the same through the week while
        // minutes move from planned to worked.
        EXPECT_EQ(week.projectedMinutes, week.workedMinutes + week.plannedRemainingMinutes);
        // Whichever day is asked for, the week runs from its Monday to its Sunday.
        EXPECT_EQ(week.weekStart, DateTime::local(2024, 3, 4));
        EXPECT_EQ(week.weekEnd, DateTime::local(2024, 3, 10));
    }
    EXPECT_EQ(statuses, row.statuses);
    EXPECT_EQ(weeks[1].employeeName, u"Can Test");
    EXPECT_EQ(weeks[1].workedMinutes, row.canWorked);
    EXPECT_EQ(weeks[1].plannedRemainingMinutes, row.canRemaining);
}

// For e2 each passed day moves 480 minutes: 480 and 1920 on Monday, 1440 and 960 on Wednesday,
// 2400 and 0 on Saturday. His 2400 stays below 2520, where the last three hours before the limit
// begin, so he is OK, while the 2550 of e3 is past it. The six days of e4 make 2880, over 2700:
// this is PROJECTED_OVER while part of it is still planned and EXCEEDED once Saturday is worked.
INSTANTIATE_TEST_SUITE_P(
    Weeks, AttendanceReportWeeks,
    ::testing::Values(
        ArWeekCase{"Monday", {2024, 3, 4}, {"OK", "OK", "WARNING", "PROJECTED_OVER"}, 480, 1920},
        ArWeekCase{"Wednesday", {2024, 3, 6}, {"OK", "OK", "WARNING", "PROJECTED_OVER"}, 1440,
                   960},
        ArWeekCase{"Saturday", {2024, 3, 9}, {"OK", "OK", "WARNING", "EXCEEDED"}, 2400, 0}),
    [](const auto& row) { return std::string(row.param.name); });

// The sum lists the rows of e1 to e4 for one week, 21 in all; the absent day of e1 is among his
// five. The service takes the business for the request's path from the session, so changing the
// session is enough to rebuild the other one, where the daily pattern of e9 gives seven.
TEST_F(AttendanceReportAnswersTest, RebuildCountsTheRowsOfThePathsBusiness) {
    EXPECT_EQ(runCoroutine(reports.rebuildSummaries(DateTime::local(2024, 3, 4),
                                                    DateTime::local(2024, 3, 10))),
              5 + 5 + 5 + 6);
    session.businessId = u"b2"_qs;
    EXPECT_EQ(runCoroutine(reports.rebuildSummaries(DateTime::local(2024, 3, 4),
                                                    DateTime::local(2024, 3, 10))),
              7);
}

// 2024 is a leap year, so 1 January 2025 is 366 days after the start and is still accepted. One
// day more is refused, and the refusal reaches the caller as an exception, not as an empty report.
TEST_F(AttendanceReportAnswersTest, ARangeOfMoreThanAYearIsRefused) {
    EXPECT_NO_THROW(runCoroutine(
        reports.getDailyWorkReport(DateTime::local(2024, 1, 1), DateTime::local(2025, 1, 1))));
    EXPECT_THROW(runCoroutine(reports.getDailyWorkReport(DateTime::local(2024, 1, 1),
                                                         DateTime::local(2025, 1, 2))),
                 ApiException);
}

// The demo world: whatever day the report screen opens on, its default range
// (eight days) has late, absent and incomplete days and a warning, and every
// week has a risky employee.
TEST_F(AttendanceReportAnswersTest, TheDemoPatternsFillTheReportScreen) {
    // The boxes belong to one business each, so those of the demo business are opened before the
    // session is pointed at it and the service is called.
    server.seedAll(DevSeed::loadCollections(DevSeed::folder()));
    runCoroutine(boxes->ensureBusinessBoxesOpen({u"b-kadikoy"_qs}));
    session.corporationId = u"c-anadolu"_qs;
    session.businessId = u"b-kadikoy"_qs;
    for (int first = 1; first <= 14; ++first) {  // the patterns repeat every 14 days
        const DateTime start = DateTime::local(2026, 12, first);
        // Seven days on makes eight with both ends included. The last start, the 14th, ends on the
        // 21st, so the day number stays valid within December.
        const DateTime end = DateTime::local(2026, 12, first + 7);
        std::set<QString> statuses;
        bool incomplete = false;
        for (const EmployeeDailyWorkReport& report :
             runCoroutine(reports.getDailyWorkReport(start, end))) {
            // A row without a status goes in as an empty text, which matches neither of the two
            // statuses looked for.
            statuses.insert(report.complianceStatus.value_or(QString()));
            // Incomplete punches are a flag of their own on the row and are not read from its
            // status, so they are gathered separately.
            incomplete = incomplete || report.hasIncompletePunches;
        }
        EXPECT_TRUE(statuses.count(u"LATE"_qs)) << "from day " << first;
        EXPECT_TRUE(statuses.count(u"ABSENT"_qs)) << "from day " << first;
        EXPECT_TRUE(incomplete) << "from day " << first;
        EXPECT_FALSE(runCoroutine(reports.getLegalCompliance(start, end)).warnings.empty())
            << "from day " << first;
        bool risky = false;
        for (const WeeklyWorkload& week : runCoroutine(reports.getWeeklyWorkload(start))) {
            // Anything but OK counts as risky, be it a warning, a projected excess or a limit
            // already passed. One such employee is enough for the week.
            risky = risky || week.status != u"OK";
        }
        EXPECT_TRUE(risky) << "on day " << first;
    }
}

}  // namespace
