// The attendance report client against the test application server with real
// boxes: which failures fall back to local data and which reach the caller.

#include "services/personnel/employee_report_service.h"

#include <gtest/gtest.h>

#include <stdexcept>

#include "quorv/box.h"
#include "support/gtest_printers.h"
#include "support/offline_fixture.h"
#include "support/run_coroutine.h"
#include "util/console.h"
#include "util/http/api_exception.h"
#include "util/json_error.h"

namespace {

// A null id leaves the key out altogether, which is how a summary that the server has not given an
// id looks.
Json reportSummaryJson(const char* id, const char* status = "LATE") {
    Json summary = {{"businessId", "b1"},
                    {"employeeId", "e1"},
                    {"reportDate", "2024-03-05T00:00:00.000"},
                    {"complianceStatus", status},
                    {"passive", false}};
    if (id != nullptr) {
        summary["id"] = id;
    }
    return summary;
}

// One row of the daily report as the server sends it; it needs no id because a report is kept as a
// whole under its range.
Json reportRowJson(const char* name) {
    return {{"employeeName", name},
            {"date", "2024-03-05T00:00:00.000"},
            {"lateMinutes", 4},
            {"netWorkMinutes", 450},
            {"complianceStatus", "LATE"}};
}

// The same grid serves online and offline tests: the status filter goes to the server or is
// applied to the boxed summaries. A sort order of -1 is newest first.
RequestGrid reportByStatus(const char* status) {
    return {.filters = std::vector<FilterParam>{{"complianceStatus", "equal", {status}}},
            .page = 0,
            .pageSize = 1000,
            .sortField = "reportDate",
            .sortOrder = -1};
}

class EmployeeReportServiceTest : public OfflineFixture {
protected:
    void SetUp() override { signIn(); }

    QString summaryBox() const { return businessBox("daily_attendance_summaries"); }
    // Counts through the stored ids, which avoids reading the records.
    size_t boxSize(const QString& name) const { return storedIds(name).size(); }

    EmployeeReportService reports;
};

// With neither a server nor a stored summary there is nothing to answer from, so the failure
// itself must reach the caller. An empty list would look like "no such days".
TEST_F(EmployeeReportServiceTest, OfflineGridWithAnEmptyBoxRaisesTheConnectionFailure) {
    server.stop();
    ScopedConsoleCapture console;
    try {
        runCoroutine(reports.summaryGrid(reportByStatus("LATE")));
        FAIL() << "no failure";
    } catch (const ApiException&) {
        FAIL() << "the connection failure became an answer";
    } catch (const std::exception&) {
    }
    // The failure is also logged, exactly once, under the name of the call.
    ASSERT_EQ(console.lines().size(), 1);
    EXPECT_TRUE(console.lines().front().startsWith(u"summaryGrid FAILED: "));
}

// Once the box holds a summary, a filter that matches none of them is a proper empty answer and
// raises nothing, unlike the empty box above. The second read finds s1 and is marked as not coming
// from the server.
TEST_F(EmployeeReportServiceTest, OfflineGridFiltersTheStoredSummaries) {
    putStored(summaryBox(), {reportSummaryJson("s1", "LATE")});
    server.stop();
    ScopedConsoleCapture console;
    EXPECT_TRUE(runCoroutine(reports.summaryGrid(reportByStatus("ABSENT"))).records.empty());
    const auto late = runCoroutine(reports.summaryGrid(reportByStatus("LATE")));
    EXPECT_FALSE(late.fromServer);
    ASSERT_EQ(late.records.size(), 1u);
    EXPECT_EQ(late.records.front().id, QStringLiteral("s1"));
}

// Both stored summaries would match the filter, so only the kind of failure decides here: the
// server did answer, with 500, and the box must not hide that.
TEST_F(EmployeeReportServiceTest, ARefusedGridRaisesEvenWithAFullBox) {
    putStored(summaryBox(), {reportSummaryJson("s1"), reportSummaryJson("s2")});
    server.script("POST", "/daily-attendance-summary/grid", ScriptedResponse::json(500, {}));
    EXPECT_THROW(runCoroutine(reports.summaryGrid(reportByStatus("LATE"))), ApiException);
}

// A summary without an id has no key to be filed under. It is still shown to the caller, so all
// three records are answered while the box takes s1 alone.
TEST_F(EmployeeReportServiceTest, SummariesWithoutAServerIdAreAnsweredButNeverBoxed) {
    const Json answer = Json::array({reportSummaryJson(nullptr), reportSummaryJson("s1"),
                                     reportSummaryJson(nullptr, "ABSENT")});
    // The answer is scripted for two requests. Reading twice shows that the records without an id
    // do not pile up in the box.
    server.script("POST", "/daily-attendance-summary/grid", ScriptedResponse::json(200, answer),
                  2);
    for (int read = 0; read < 2; ++read) {
        const auto served = runCoroutine(reports.summaryGrid(reportByStatus("LATE")));
        EXPECT_TRUE(served.fromServer);
        EXPECT_EQ(served.records.size(), 3u);
    }
    EXPECT_EQ(storedIds(summaryBox()), std::vector<std::string>{"s1"});
}

TEST_F(EmployeeReportServiceTest, ASummaryThatDoesNotReadFailsTheGridAndBoxesNothing) {
    Json unreadable = reportSummaryJson("s2");
    // A text where a yes or no belongs makes this one row unreadable; the rows before and after it
    // are fine.
    unreadable["passive"] = "hayır";
    server.script("POST", "/daily-attendance-summary/grid",
                  ScriptedResponse::json(200, Json::array({reportSummaryJson("s1"), unreadable,
                                                           reportSummaryJson("s3")})));
    ScopedConsoleCapture console;
    EXPECT_THROW(runCoroutine(reports.summaryGrid(reportByStatus("LATE"))), JsonError);
    // s1 was readable and came first, yet it is not boxed either: the answer is stored as a whole
    // or not at all.
    EXPECT_TRUE(storedIds(summaryBox()).empty());
    ASSERT_EQ(console.lines().size(), 1);
    // The log names the row by its place counted from one, so the record at index 1 is reported as
    // the second row.
    EXPECT_TRUE(console.lines().front().contains(u"2. satır"_qs));
}

TEST_F(EmployeeReportServiceTest, TheDailyReportIsKeptUnderItsRange) {
    // The key is built from the two days and ignores the hours, with the start first.
    EXPECT_EQ(EmployeeReportService::cacheKey(DateTime::local(2024, 1, 5, 13),
                                              DateTime::local(2024, 2, 9, 23, 59)),
              QStringLiteral("2024-01-05_2024-02-09"));

    server.script("GET", "/attendance-report/daily-work",
                  ScriptedResponse::json(200, Json::array({reportRowJson("Ayşe")})));
    // Asked from 15:00 here and from midnight in the offline read below. Both give the key
    // 2024-03-01_2024-03-08, so the second call finds what the first one kept.
    const auto online = runCoroutine(
        reports.getDailyWorkReport(DateTime::local(2024, 3, 1, 15), DateTime::local(2024, 3, 8)));
    ASSERT_EQ(online.size(), 1u);
    EXPECT_EQ(server.lastRequest().queryParameter("startDate"), "2024-03-01");
    EXPECT_EQ(server.lastRequest().queryParameter("endDate"), "2024-03-08");

    server.stop();
    const auto kept = runCoroutine(
        reports.getDailyWorkReport(DateTime::local(2024, 3, 1), DateTime::local(2024, 3, 8)));
    ASSERT_EQ(kept.size(), 1u);
    EXPECT_EQ(kept.front().employeeName, QStringLiteral("Ayşe"));
    EXPECT_EQ(kept.front().netWorkMinutes, 450);
    // A range inside the kept one is another range.
    EXPECT_THROW(runCoroutine(reports.getDailyWorkReport(DateTime::local(2024, 3, 1),
                                                         DateTime::local(2024, 3, 7))),
                 std::exception);
}

// Both failures are tried on the same range before the cache is checked, so neither the refusal
// nor the half-readable answer may have left an entry.
TEST_F(EmployeeReportServiceTest, ARefusedOrUnreadableDailyReportKeepsNothing) {
    server.script("GET", "/attendance-report/daily-work", ScriptedResponse::json(503, {}));
    EXPECT_THROW(runCoroutine(reports.getDailyWorkReport(DateTime::local(2024, 3, 1),
                                                         DateTime::local(2024, 3, 8))),
                 ApiException);
    Json badRow = reportRowJson("Ali");
    // A number sent as text is not converted; it fails the row, and with it the whole report.
    badRow["lateMinutes"] = "7";
    server.script("GET", "/attendance-report/daily-work",
                  ScriptedResponse::json(200, Json::array({reportRowJson("Ayşe"), badRow})));
    EXPECT_THROW(runCoroutine(reports.getDailyWorkReport(DateTime::local(2024, 3, 1),
                                                         DateTime::local(2024, 3, 8))),
                 JsonError);
    EXPECT_TRUE(boxSize(businessBox("work_report_cache")) == 0);
}

// One scripted answer and what the caller must be told of it. A count of zero warnings means
// little without the failed flag beside it.
struct LegalCase {
    const char* name;
    int status;
    Json body;
    size_t warnings;
    bool failed;
};

class EmployeeReportLegal : public EmployeeReportServiceTest,
                            public ::testing::WithParamInterface<LegalCase> {};

// Unlike the daily report, this call does not raise on a refusal. It answers an empty list with
// the flag set and passes the HTTP status on, so a caller must look at the flag before trusting an
// empty list.
TEST_P(EmployeeReportLegal, AlwaysAnswersAListAndTellsAFailure) {
    server.script("GET", "/attendance-report/legal-compliance",
                  ScriptedResponse::json(GetParam().status, GetParam().body));
    const EmployeeReportService::LegalWarnings answer = runCoroutine(
        reports.getLegalCompliance(DateTime::local(2024, 3, 1), DateTime::local(2024, 3, 8)));
    EXPECT_EQ(answer.warnings.size(), GetParam().warnings);
    EXPECT_EQ(answer.failed, GetParam().failed);
    EXPECT_EQ(answer.statusCode, GetParam().status);
}

// In the last case the date cannot be read: the answer counts as failed although its status is
// 200. The status alone therefore does not tell success from failure.
INSTANTIATE_TEST_SUITE_P(
    Answers, EmployeeReportLegal,
    ::testing::Values(
        LegalCase{"Read", 200,
                  Json::array({{{"employeeName", "Ayşe"}, {"message", "11 saat dinlenme"}}}), 1,
                  false},
        LegalCase{"ServerError", 500, Json::object(), 0, true},
        LegalCase{"Forbidden", 403, Json::object(), 0, true},
        LegalCase{"Unreadable", 200, Json::array({{{"date", "nodate"}}}), 0, true}),
    [](const auto& row) { return std::string(row.param.name); });

// Without any answer there is no HTTP status to pass on, and 0 takes its place.
TEST_F(EmployeeReportServiceTest, LegalWarningsWithoutAnAnswerAreAFailureToo) {
    server.stop();
    const EmployeeReportService::LegalWarnings answer = runCoroutine(
        reports.getLegalCompliance(DateTime::local(2024, 3, 1), DateTime::local(2024, 3, 8)));
    EXPECT_TRUE(answer.warnings.empty());
    EXPECT_TRUE(answer.failed);
    EXPECT_EQ(answer.statusCode, 0);
}

TEST_F(EmployeeReportServiceTest, WeeklyWorkloadAsksForTheGivenDayAndRaisesARefusal) {
    // An empty object is a readable week. The limit it lacks is filled with 2700 minutes, or 45
    // hours.
    server.script("GET", "/attendance-report/weekly-workload",
                  ScriptedResponse::json(200, Json::array({Json::object()})));
    const auto weeks = runCoroutine(reports.getWeeklyWorkload(DateTime::local(2024, 3, 10, 15)));
    ASSERT_EQ(weeks.size(), 1u);
    EXPECT_EQ(weeks.front().limitMinutes, 2700);
    // The hour of the given time is dropped; only the day goes to the server.
    EXPECT_EQ(server.lastRequest().queryParameter("date"), "2024-03-10");

    server.script("GET", "/attendance-report/weekly-workload", ScriptedResponse::json(500, {}));
    EXPECT_THROW(runCoroutine(reports.getWeeklyWorkload(DateTime::local(2024, 3, 10))),
                 ApiException);
}

// The text the server answers a rebuild with and the number the caller must receive for it.
struct RebuildCase {
    const char* name;
    const char* body;
    int64_t produced;
};

class EmployeeReportRebuild : public EmployeeReportServiceTest,
                              public ::testing::WithParamInterface<RebuildCase> {};

TEST_P(EmployeeReportRebuild, ReadsThePlainTextCount) {
    // Ids with a space and a slash show how the path is put together. Unescaped, the slash in
    // "b/1" would split the id into two segments.
    session.corporationId = QStringLiteral("c 1");
    session.businessId = QStringLiteral("b/1");
    // The script is registered under the decoded path, while the request itself, checked below,
    // carries c%201 and b%2F1.
    server.script("POST", "/attendance-report/c 1/b/1/rebuild",
                  ScriptedResponse::text(200, GetParam().body));
    EXPECT_EQ(runCoroutine(reports.rebuildSummaries(DateTime::local(2024, 1, 1),
                                                    DateTime::local(2024, 4, 2))),
              GetParam().produced);
    const RecordedRequest sent = server.lastRequest();
    EXPECT_NE(sent.target.find("/attendance-report/c%201/b%2F1/rebuild?"), std::string::npos)
        << sent.target;
    EXPECT_EQ(sent.queryParameter("startDate"), "2024-01-01");
    EXPECT_EQ(sent.queryParameter("endDate"), "2024-04-02");
}

// A body that is not a whole number yields 0 and no failure. "3.5" also gives 0 rather than a 3
// cut from its start.
INSTANTIATE_TEST_SUITE_P(Bodies, EmployeeReportRebuild,
                         ::testing::Values(RebuildCase{"Count", "37", 37},
                                           RebuildCase{"NotANumber", "x", 0},
                                           RebuildCase{"Fraction", "3.5", 0}),
                         [](const auto& row) { return std::string(row.param.name); });

TEST_F(EmployeeReportServiceTest, RebuildWithoutASelectedBusinessSendsNothing) {
    // The business is part of the path, so without one the call has to stop before any request is
    // built.
    session.businessId.reset();
    // Cleared after signing in, so that the count of zero below covers the rebuild call alone.
    server.clearLog();
    try {
        runCoroutine(
            reports.rebuildSummaries(DateTime::local(2024, 1, 1), DateTime::local(2024, 1, 2)));
        FAIL() << "no failure";
    } catch (const std::runtime_error& error) {
        EXPECT_STREQ(error.what(), "İşletme seçili değil.");
    }
    EXPECT_EQ(server.requestCount(), 0u);
}

TEST_F(EmployeeReportServiceTest, ARefusedRebuildRaisesTheServersMessage) {
    // Scripted for the corporation and business that signing in selects.
    server.script("POST", "/attendance-report/c1/b1/rebuild",
                  ScriptedResponse::json(403, {{"message", "Yetkiniz yok."}}));
    try {
        runCoroutine(
            reports.rebuildSummaries(DateTime::local(2024, 1, 1), DateTime::local(2024, 1, 2)));
        FAIL() << "no failure";
    } catch (const ApiException& error) {
        EXPECT_EQ(error.statusCode(), 403);
        // The text comes from the message field of the answer's body, so the user can be shown the
        // server's own words.
        EXPECT_EQ(error.message(), QStringLiteral("Yetkiniz yok."));
    }
}

}  // namespace
