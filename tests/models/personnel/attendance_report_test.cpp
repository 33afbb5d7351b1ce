// The attendance report records: the lenient summary reader against the strict
// work-report reader, and the defaults of the weekly rows and the counters.

#include "models/personnel/attendance_report.h"

#include <gtest/gtest.h>

#include "support/fake_session.h"
#include "support/gtest_printers.h"
#include "util/json_error.h"
#include "util/registry.h"

namespace {

// Checks the attendance report records: daily summaries, daily work rows, weekly workloads, legal
// warnings and dashboard counters. Two tables set the summary reader, which turns an unreadable
// count or date into none, against the work-row reader, which throws JsonError for one. Plain
// tests then cover what is written back and which defaults an empty record gets. The fixture gives
// them all a fake session with nobody signed in.
class AttendanceReportRecords : public testing::Test {
protected:
    FakeSession session;
    Registry::ScopedOverride<SessionContext> scopedSession{session};
};

// None in an expected column means that the value was absent or was dropped as unreadable; the
// read itself succeeds in each case.
struct SummaryCase {
    const char* json;
    std::optional<int64_t> netWorkMinutes;
    std::optional<DateTime> reportDate;
};

// WithParamInterface adds only the parameter. TestWithParam would bring in a second testing::Test
// base beside the one from the fixture.
class SummaryReading : public AttendanceReportRecords,
                       public testing::WithParamInterface<SummaryCase> {};

// The text "480" and the integer 480 both give 480, but "7,5" and 12.5 give none. A date that is a
// number or cannot be parsed is dropped in the same way.
TEST_P(SummaryReading, TakesWholeNumbersInAnyFormAndDropsWhatDoesNotParse) {
    const DailyAttendanceSummary read = DailyAttendanceSummary::fromJson(Json::parse(GetParam().json));
    EXPECT_EQ(read.netWorkMinutes, GetParam().netWorkMinutes);
    EXPECT_EQ(read.reportDate, GetParam().reportDate);
    // What could not be read is written back as null, not left out.
    EXPECT_TRUE(read.toJson().contains("netWorkMinutes"));
}

// With the prefix left empty, the cases run under the plain suite name. No name function is
// passed, so they are numbered in the order of this list, and inserting a case shifts the later
// numbers.
INSTANTIATE_TEST_SUITE_P(
    , SummaryReading,
    testing::Values(
        SummaryCase{R"({"netWorkMinutes": "480", "reportDate": "2024-03-05T00:00:00.000"})", 480,
                    DateTime::local(2024, 3, 5)},
        SummaryCase{R"({"netWorkMinutes": 480})", 480, std::nullopt},
        // A real, even a whole one, is not taken: the ordered JSON keeps 480.0 apart.
        SummaryCase{R"({"netWorkMinutes": 480.0})", std::nullopt, std::nullopt},
        SummaryCase{R"({"netWorkMinutes": 12.5, "reportDate": "nodate"})", std::nullopt,
                    std::nullopt},
        SummaryCase{R"({"netWorkMinutes": "7,5", "reportDate": 20240305})", std::nullopt,
                    std::nullopt},
        SummaryCase{R"({"netWorkMinutes": null, "reportDate": null})", std::nullopt,
                    std::nullopt}));

TEST_F(AttendanceReportRecords, ASummaryWritesItsDatesOnlyWhenSetAndEveryCountAlways) {
    const Json written =
        DailyAttendanceSummary::fromJson(Json::parse(R"({"employeeId": "e1"})")).toJson();
    // An unset date is left out, while the unset count and the unset corporationId below are
    // written as null.
    EXPECT_FALSE(written.contains("reportDate"));
    EXPECT_TRUE(written.at("netWorkMinutes").is_null());
    EXPECT_TRUE(written.at("corporationId").is_null());
    EXPECT_EQ(written.at("employeeId"), "e1");
    EXPECT_EQ(written.at("passive"), false);
    // No id in the server's JSON: a new one on every read.
    const Json noId = Json::parse(R"({"employeeId": "e1"})");
    EXPECT_NE(DailyAttendanceSummary::fromJson(noId).id, DailyAttendanceSummary::fromJson(noId).id);
    // The leniency shown above for the count and the date does not extend to texts and flags: a
    // number as employeeId or a text as aiProcessed still throws.
    EXPECT_THROW(DailyAttendanceSummary::fromJson(Json::parse(R"({"employeeId": 5})")), JsonError);
    EXPECT_THROW(DailyAttendanceSummary::fromJson(Json::parse(R"({"aiProcessed": "yes"})")),
                 JsonError);
}

struct WorkRowCase {
    const char* json;
    std::optional<int64_t> lateMinutes;  // none: the row fails to read
};

class WorkReportReading : public AttendanceReportRecords,
                          public testing::WithParamInterface<WorkRowCase> {};

TEST_P(WorkReportReading, CutsFractionsAndFailsTheRowOnTextOrABadDate) {
    const Json json = Json::parse(GetParam().json);
    // A row that must fail has no record to inspect, so the test ends after checking the
    // exception.
    if (!GetParam().lateMinutes) {
        EXPECT_THROW(EmployeeDailyWorkReport::fromJson(json), JsonError);
        return;
    }
    const EmployeeDailyWorkReport row = EmployeeDailyWorkReport::fromJson(json);
    // Fractions are cut toward zero: 7.9 gives 7 and -7.9 gives -7, where rounding down would give
    // -8.
    EXPECT_EQ(row.lateMinutes, *GetParam().lateMinutes);
    // None of the rows that succeed sets this count or the flag below, so both show their
    // defaults.
    EXPECT_EQ(row.netWorkMinutes, 0);
    EXPECT_FALSE(row.hasIncompletePunches);
}

// Null and absent both read as 0. The text "7" is refused here, although the summary reader would
// take digits in quotes, and the flag must be a real boolean, not 1.
INSTANTIATE_TEST_SUITE_P(, WorkReportReading,
                         testing::Values(WorkRowCase{R"({"lateMinutes": 7.9})", 7},
                                         WorkRowCase{R"({"lateMinutes": -7.9})", -7},
                                         WorkRowCase{R"({"lateMinutes": null})", 0},
                                         WorkRowCase{R"({})", 0},
                                         WorkRowCase{R"({"lateMinutes": "7"})", std::nullopt},
                                         WorkRowCase{R"({"date": "nodate"})", std::nullopt},
                                         WorkRowCase{R"({"date": 20240305})", std::nullopt},
                                         WorkRowCase{R"({"hasIncompletePunches": 1})",
                                                     std::nullopt}));

TEST_F(AttendanceReportRecords, AWorkRowWritesEveryFieldWithItsDatesAsText) {
    const EmployeeDailyWorkReport row = EmployeeDailyWorkReport::fromJson(Json::parse(
        R"({"id": "r1", "date": "2024-03-05T00:00:00.000", "netWorkMinutes": 450.6,
            "hasIncompletePunches": true})"));
    const Json written = row.toJson();
    EXPECT_EQ(written.at("id"), "r1");
    EXPECT_EQ(written.at("date"), "2024-03-05T00:00:00.000");
    // An unset time is written as null, in contrast to the summary's date, which is left out.
    EXPECT_TRUE(written.at("actualStart").is_null());
    // 450.6 was already cut to 450 when the row was read, so the fraction is lost for good.
    EXPECT_EQ(written.at("netWorkMinutes"), 450);
    EXPECT_EQ(written.at("hasIncompletePunches"), true);
    // Reading the written form and writing it again changes nothing, which also shows that the
    // null times are accepted on the way back in.
    EXPECT_EQ(EmployeeDailyWorkReport::fromJson(written).toJson(), written);
}

// An empty object gives a usable row: a dash for the name, zero minutes and status OK. The default
// limit of 2700 minutes is 45 hours.
TEST_F(AttendanceReportRecords, AnEmptyWeeklyRowReadsAsAnEmployeeWithinTheDefaultLimit) {
    const WeeklyWorkload empty = WeeklyWorkload::fromJson(Json::object());
    EXPECT_EQ(empty.employeeName, u"—"_qs);
    EXPECT_EQ(empty.employeeId, std::nullopt);
    EXPECT_EQ(empty.workedMinutes, 0);
    EXPECT_EQ(empty.plannedRemainingMinutes, 0);
    EXPECT_EQ(empty.projectedMinutes, 0);
    EXPECT_EQ(empty.limitMinutes, 2700);
    EXPECT_EQ(empty.status, u"OK"_qs);

    const WeeklyWorkload given = WeeklyWorkload::fromJson(Json::parse(
        R"({"employeeName": "Ayşe", "workedMinutes": 2400.9, "limitMinutes": 0,
            "status": "EXCEEDED", "weekStart": "2024-03-04T00:00:00.000"})"));
    EXPECT_EQ(given.workedMinutes, 2400);
    // A given limit of 0 is kept; only a missing one becomes 2700.
    EXPECT_EQ(given.limitMinutes, 0);
    EXPECT_EQ(given.weekStart, DateTime::local(2024, 3, 4));
    // Minutes may carry a fraction, as 2400.9 above is cut to 2400, but they must be a JSON
    // number: "2400" in quotes throws.
    for (const char* bad : {R"({"weekStart": "nodate"})", R"({"workedMinutes": "2400"})",
                            R"({"status": 1})", R"({"employeeName": null, "limitMinutes": true})"}) {
        EXPECT_THROW(WeeklyWorkload::fromJson(Json::parse(bad)), JsonError) << bad;
    }
}

TEST_F(AttendanceReportRecords, AWarningReadsItsDateStrictly) {
    const LegalComplianceWarning warning = LegalComplianceWarning::fromJson(Json::parse(
        R"({"employeeName": "Ali", "ruleType": "DAILY_11H", "message": "11 saat aşıldı",
            "date": "2024-03-05T00:00:00.000"})"));
    EXPECT_EQ(warning.message, u"11 saat aşıldı"_qs);
    EXPECT_EQ(warning.date, DateTime::local(2024, 3, 5));
    // The same text "nodate" that a summary quietly drops fails the whole warning.
    EXPECT_THROW(LegalComplianceWarning::fromJson(Json::parse(R"({"date": "nodate"})")),
                 JsonError);
}

// The limit breakers and those on leave get no argument and are written as 0 whatever the other
// counts are. The third argument, 1, comes out as incompleteBreakPunches.
TEST_F(AttendanceReportRecords, TheCountersNeverCountLimitBreakersOrLeave) {
    const EmployeeDashboardMetrics metrics = EmployeeDashboardMetrics::create(2, 2, 1);
    const Json written = metrics.toJson();
    EXPECT_TRUE(metrics.id);
    EXPECT_EQ(written.at("lateEmployeeCount"), 2);
    EXPECT_EQ(written.at("incompleteBreakPunches"), 1);
    EXPECT_EQ(written.at("weeklyLimitBreakers"), 0);
    EXPECT_EQ(written.at("onLeaveTodayCount"), 0);
    // The record gets an id of its own, but with nobody signed in its author stays null.
    EXPECT_TRUE(written.at("createdBy").is_null());
}

}  // namespace
