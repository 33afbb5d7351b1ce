// The attendance report's state against the test application server with real
// boxes: the counters, what a failure keeps and says, and overlapping loads.

#include "controllers/personnel/employee_report_controller.h"

#include <gtest/gtest.h>

#include <QWidget>

#include "services/personnel/employee_report_service.h"
#include "support/gtest_printers.h"
#include "support/offline_fixture.h"
#include "support/run_coroutine.h"
#include "support/snack_bar_recorder.h"

namespace {

// Feeds an EmployeeReportController scripted report answers and checks the lists, counters, flags
// and messages it ends up with. Rows built here go into the daily answers, and the fixture loads
// them for a fixed range in March. What a failure does differs by report: daily and weekly rows
// are kept, legal warnings are cleared, and a rebuild answers nothing. One test overlaps two loads
// with a held answer to show that the newer one decides.
Json reportControllerRow(const char* name, const char* status, bool incomplete = false) {
    return {{"employeeName", name},
            {"date", "2024-03-05T00:00:00.000"},
            {"complianceStatus", status},
            {"hasIncompletePunches", incomplete}};
}

// The service comes before the controller that refers to it, and the window before the recorder,
// so each is still alive while its user is destroyed.
class EmployeeReportControllerTest : public OfflineFixture {
protected:
    void SetUp() override {
        signIn();
        window.resize(800, 600);
        window.show();
    }

    // Queues an answer for the next daily request; each load that should reach the server needs
    // its own.
    void answerDaily(const Json& rows) {
        server.script("GET", "/attendance-report/daily-work", ScriptedResponse::json(200, rows));
    }
    // Uses the same range each time, so a second call repeats the first request and not that of
    // another period.
    void loadMarch() {
        runCoroutine(controller.fetchDailyWorkReport(&window, DateTime::local(2024, 3, 1),
                                                     DateTime::local(2024, 3, 8)));
    }

    EmployeeReportService service;
    EmployeeReportController controller{service};
    QWidget window;
    SnackBarRecorder bars{&window};
};

// The three numbers are the late, missing and incomplete counters expected from the rows.
struct CounterCase {
    const char* name;
    Json rows;
    int64_t late;
    int64_t absent;
    int64_t incomplete;
};

class EmployeeReportCounters : public EmployeeReportControllerTest,
                               public ::testing::WithParamInterface<CounterCase> {};

TEST_P(EmployeeReportCounters, CountEveryEmployeeDay) {
    answerDaily(GetParam().rows);
    loadMarch();
    // The dashboard is empty until a report has been loaded, so the checks below may only read it
    // after this one.
    ASSERT_TRUE(controller.dashboard.get().has_value());
    EXPECT_EQ(controller.dashboard.get()->lateEmployeeCount, GetParam().late);
    EXPECT_EQ(controller.dashboard.get()->missingPunchCount, GetParam().absent);
    EXPECT_EQ(controller.dashboard.get()->incompleteBreakPunches, GetParam().incomplete);
    EXPECT_EQ(controller.dashboard.get()->onLeaveTodayCount, 0);
    EXPECT_EQ(controller.dailyReports.size(), GetParam().rows.size());
}

// Mixed has two late days, as LATE and LATE_AND_EARLY_EXIT both count but EARLY_EXIT alone does
// not, then two ABSENT days and one row with incomplete punches. One employee late on three days
// counts three times, so the counters count days and not people. Statuses are compared with their
// case, so "late" adds nothing.
INSTANTIATE_TEST_SUITE_P(
    Rows, EmployeeReportCounters,
    ::testing::Values(
        CounterCase{"Mixed",
                    Json::array({reportControllerRow("A", "LATE"),
                                 reportControllerRow("B", "LATE_AND_EARLY_EXIT"),
                                 reportControllerRow("C", "EARLY_EXIT"),
                                 reportControllerRow("D", "ABSENT"),
                                 reportControllerRow("E", "ABSENT"),
                                 reportControllerRow("F", "COMPLIANT", true)}),
                    2, 2, 1},
        CounterCase{"OneEmployeeLateThrice",
                    Json::array({reportControllerRow("A", "LATE"), reportControllerRow("A", "LATE"),
                                 reportControllerRow("A", "LATE")}),
                    3, 0, 0},
        CounterCase{"LowerCaseIsNotLate", Json::array({reportControllerRow("A", "late")}), 0, 0,
                    0}),
    [](const auto& row) { return std::string(row.param.name); });

TEST_F(EmployeeReportControllerTest, AFailedDailyLoadKeepsTheRowsAndSaysSo) {
    answerDaily(Json::array({reportControllerRow("A", "LATE")}));
    loadMarch();
    // The same range fails with an error status. The row and its counter from the first load must
    // survive, and the one bar must be an error.
    server.script("GET", "/attendance-report/daily-work", ScriptedResponse::json(500, {}));
    loadMarch();
    EXPECT_EQ(controller.dailyReports.size(), 1u);
    EXPECT_EQ(controller.dashboard.get()->lateEmployeeCount, 1);
    EXPECT_FALSE(controller.isLoading.get());
    ASSERT_EQ(bars.entries().size(), 1);
    EXPECT_TRUE(bars.entries()[0].isError);

    server.stop();  // no answer and no kept report of this range
    // February was never loaded, so nothing is stored for it to fall back on. The March row must
    // stay in place even though another range was asked for.
    runCoroutine(controller.fetchDailyWorkReport(&window, DateTime::local(2024, 2, 1),
                                                 DateTime::local(2024, 2, 8)));
    // The bars add up over the test, so the second entry belongs to the stopped server.
    ASSERT_EQ(bars.entries().size(), 2);
    EXPECT_EQ(bars.entries()[1].message, QStringLiteral("Çalışma raporu hazırlanırken sorun oluştu."));
    EXPECT_EQ(controller.dailyReports.size(), 1u);
}

// The older load is held at the server while a newer one with another start date runs to its end.
// Its answer has two absent days, so it would show in both the rows and the counter if it were let
// through.
TEST_F(EmployeeReportControllerTest, TheNewerOfTwoOverlappingLoadsDecides) {
    server.script("GET", "/attendance-report/daily-work",
                  ScriptedResponse::held(ScriptedResponse::json(
                      200, Json::array({reportControllerRow("Old", "ABSENT"),
                                        reportControllerRow("Old", "ABSENT")}))));
    int cleared = 0;
    QObject watcher;
    // Counts how often the flag drops to false, which the final value alone could not show.
    controller.isLoading.subscribe(&watcher, [&cleared](bool loading) { cleared += loading ? 0 : 1; });
    bool olderEnded = false;
    // The coroutine takes pointers as parameters, which are kept in its frame. Captures would live
    // in the temporary lambda, which is gone by the time the coroutine resumes.
    [](EmployeeReportController* reports, QWidget* context, bool* ended) -> QCoro::Task<> {
        co_await reports->fetchDailyWorkReport(context, DateTime::local(2024, 3, 1),
                                               DateTime::local(2024, 3, 8));
        *ended = true;
    }(&controller, &window, &olderEnded);
    // The older request must have taken the held answer before the next one is queued, or the
    // newer load could receive it.
    ASSERT_TRUE(waitUntil([this] { return server.heldCount() == 1; }));

    answerDaily(Json::array({reportControllerRow("New", "LATE")}));
    runCoroutine(controller.fetchDailyWorkReport(&window, DateTime::local(2024, 3, 2),
                                                 DateTime::local(2024, 3, 8)));
    EXPECT_FALSE(controller.isLoading.get());
    server.releaseHeld();
    // Waits for the older load to end, as the checks below mean nothing until its answer has been
    // handled.
    ASSERT_TRUE(waitUntil([&olderEnded] { return olderEnded; }));

    ASSERT_EQ(controller.dailyReports.size(), 1u);
    EXPECT_EQ(controller.dailyReports.at(0).employeeName, QStringLiteral("New"));
    EXPECT_EQ(controller.dashboard.get()->missingPunchCount, 0);
    EXPECT_FALSE(controller.isLoading.get());
    // Only the newer load cleared the flag. An older load that cleared it as well could hide a
    // newer one still running.
    EXPECT_EQ(cleared, 1);
}

struct LegalShownCase {
    const char* name;
    int status;
    const char* shown;  // nullptr: no bar
};

class EmployeeReportLegalShown : public EmployeeReportControllerTest,
                                 public ::testing::WithParamInterface<LegalShownCase> {};

// A warning is loaded first so that there is something to lose. Unlike the daily rows it must not
// outlive a failure, as an old warning would pass for the state of the range just asked for.
TEST_P(EmployeeReportLegalShown, AFailureIsNotNoWarnings) {
    server.script("GET", "/attendance-report/legal-compliance",
                  ScriptedResponse::json(200, Json::array({{{"message", "m"}}})));
    runCoroutine(controller.fetchLegalCompliance(&window, DateTime::local(2024, 3, 1),
                                                 DateTime::local(2024, 3, 8)));
    ASSERT_EQ(controller.legalWarnings.size(), 1u);
    server.script("GET", "/attendance-report/legal-compliance",
                  ScriptedResponse::json(GetParam().status, {{"message", "Sunucu mesajı"}}));
    runCoroutine(controller.fetchLegalCompliance(&window, DateTime::local(2024, 3, 1),
                                                 DateTime::local(2024, 3, 8)));
    EXPECT_TRUE(controller.legalWarnings.isEmpty());
    // A null text stands for silence: the list is still emptied, but no bar may appear.
    if (GetParam().shown == nullptr) {
        EXPECT_TRUE(bars.entries().isEmpty());
    } else {
        ASSERT_EQ(bars.entries().size(), 1);
        EXPECT_EQ(bars.entries()[0].message, QString::fromUtf8(GetParam().shown));
        EXPECT_TRUE(bars.entries()[0].isError);
    }
}

// The server sends a message in both cases and neither is shown: a 500 brings the controller's own
// text, and a 403 brings no bar at all.
INSTANTIATE_TEST_SUITE_P(
    Statuses, EmployeeReportLegalShown,
    ::testing::Values(
        LegalShownCase{"ServerError", 500, "Yasal uyum verisi yüklenirken sorun oluştu."},
        LegalShownCase{"Forbidden", 403, nullptr}),
    [](const auto& row) { return std::string(row.param.name); });

// The weekly report has a loading flag of its own, which must be cleared after the failure while
// the loaded row stays.
TEST_F(EmployeeReportControllerTest, AFailedWeeklyLoadKeepsTheRows) {
    server.script("GET", "/attendance-report/weekly-workload",
                  ScriptedResponse::json(200, Json::array({{{"employeeName", "Ayşe"}}})));
    runCoroutine(controller.fetchWeeklyWorkload(&window, DateTime::local(2024, 3, 10)));
    server.script("GET", "/attendance-report/weekly-workload", ScriptedResponse::json(500, {}));
    runCoroutine(controller.fetchWeeklyWorkload(&window, DateTime::local(2024, 3, 10)));
    ASSERT_EQ(controller.weeklyWorkloads.size(), 1u);
    EXPECT_FALSE(controller.isWeeklyLoading.get());
    ASSERT_EQ(bars.entries().size(), 1);
    EXPECT_TRUE(bars.entries()[0].isError);
}

// When no business is selected the status does not matter, as the rebuild must fail whatever the
// server would say.
struct RebuildShownCase {
    const char* name;
    bool selected;
    int status;
    const char* shown;
};

class EmployeeReportRebuildShown : public EmployeeReportControllerTest,
                                   public ::testing::WithParamInterface<RebuildShownCase> {};

TEST_P(EmployeeReportRebuildShown, AFailedRebuildAnswersNothing) {
    if (!GetParam().selected) {
        session.businessId.reset();
    }
    server.script("POST", "/attendance-report/c1/b1/rebuild",
                  ScriptedResponse::json(GetParam().status, {{"message", "Yetkiniz yok."}}));
    EXPECT_EQ(runCoroutine(controller.rebuildSummaries(&window, DateTime::local(2024, 3, 1),
                                                       DateTime::local(2024, 3, 8))),
              std::nullopt);
    // Exactly one bar may appear for a failure, and its text depends on where the failure arose.
    ASSERT_EQ(bars.entries().size(), 1);
    EXPECT_EQ(bars.entries()[0].message, QString::fromUtf8(GetParam().shown));
}

// Without a business the scripted answer is a 200, yet the rebuild fails with the general text. A
// refusal by the server shows the server's own message instead.
INSTANTIATE_TEST_SUITE_P(
    Failures, EmployeeReportRebuildShown,
    ::testing::Values(RebuildShownCase{"NoBusiness", false, 200, "Özetler yeniden üretilemedi."},
                      RebuildShownCase{"Refused", true, 403, "Yetkiniz yok."}),
    [](const auto& row) { return std::string(row.param.name); });

}  // namespace
