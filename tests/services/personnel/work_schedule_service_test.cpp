// The shift service against the test application server with real boxes: its
// offline page size, its console lines, its delete answer, and the week copy
// and AI draft calls, which need the server.

#include "services/personnel/work_schedule_service.h"

#include <gtest/gtest.h>

#include "support/gtest_printers.h"
#include "support/offline_fixture.h"
#include "support/run_coroutine.h"
#include "util/console.h"
#include "util/http/api_exception.h"

namespace {

// n is both the number in the id and the day in March 2026, so it has to lie between 1 and 31. For
// example, wsShift(3) is w3, from 8 to 17 o'clock local time on 3 March.
Json wsShift(int n, bool passive = false) {
    EmployeeWorkSchedule record;
    record.id = u"w%1"_qs.arg(n);
    record.employeeId = u"e1"_qs;
    record.startDateTime = DateTime::local(2026, 3, n, 8);
    record.endDateTime = DateTime::local(2026, 3, n, 17);
    record.passive = passive;
    return record.toJson();
}

class WorkScheduleServiceTest : public OfflineFixture {
protected:
    void SetUp() override { signIn(); }

    QString box() const { return businessBox("work_schedules"); }

    WorkScheduleService schedules;
};

// A 503 is treated like a lost connection: the rows come from the box. Without a page size the box
// gives ten of its twelve records, so a caller that needs more has to ask for a size.
TEST_F(WorkScheduleServiceTest, OfflineAnswersTenRecordsWithoutAPageSizeAndTellsTheStatus) {
    std::vector<Json> stored;
    for (int n = 1; n <= 12; ++n) {
        stored.push_back(wsShift(n));
    }
    putStored(box(), stored);
    server.script("POST", "/employee-work-schedule/grid",
                  ScriptedResponse::text(503, "bakım", "text/plain"));
    ScopedConsoleCapture console;
    RequestGrid grid;
    const std::vector<EmployeeWorkSchedule> rows = runCoroutine(schedules.grid(grid));
    EXPECT_EQ(rows.size(), 10u);
    // The whole list of lines is compared, so a second line would fail the test just as a wrong
    // one would. The line names the status and repeats the body that the server sent.
    EXPECT_EQ(console.lines(),
              QStringList{u"[WorkScheduleService.grid] sunucu 503 döndü, yerel önbelleğe "
                          u"düşülüyor: bakım"_qs});

    // Counting pages from 0, twelve records at ten a page fill page 0 and leave two on page 1, so
    // page 2 has none.
    grid.page = 2;
    EXPECT_TRUE(runCoroutine(schedules.grid(grid)).empty());
}

// The connection closes before any status arrives, so the console line has another wording than
// the one for a 503. Only its start is compared, because what follows describes the failed
// request.
TEST_F(WorkScheduleServiceTest, AFailedRequestIsToldOnTheConsoleAndAnsweredFromTheBox) {
    putStored(box(), {wsShift(1)});
    server.script("POST", "/employee-work-schedule/grid", ScriptedResponse::closeConnection(), -1);
    ScopedConsoleCapture console;
    const std::vector<EmployeeWorkSchedule> rows = runCoroutine(schedules.grid(RequestGrid{}));
    EXPECT_EQ(rows.size(), 1u);
    EXPECT_EQ(console.linesStartingWith(
                           u"[WorkScheduleService.grid] istek başarısız, yerel önbelleğe "
                           u"düşülüyor: "_qs)
                  .size(),
              1);
}

// wsShift sets neither updatedBy nor updateTime, so both must come from put. The time is checked
// only for being text, not for its value.
TEST_F(WorkScheduleServiceTest, PutStampsTheEditor) {
    server.seed("/employee-work-schedule", {wsShift(1)});
    EmployeeWorkSchedule record = EmployeeWorkSchedule::fromJson(wsShift(1));
    runCoroutine(schedules.put(record));
    const Json sent = server.lastRequest().json();
    EXPECT_EQ(sent["updatedBy"], "ayse");
    EXPECT_TRUE(sent["updateTime"].is_string());
}

class WorkScheduleDeleteAnswer : public WorkScheduleServiceTest,
                                 public ::testing::WithParamInterface<const char*> {};

// Here nullopt does not mean that the delete failed. The 200 decides: the copy leaves the box and
// no command is queued, but as the body holds no record there is nothing to hand back. A caller
// must not repeat the delete because of the empty result.
TEST_P(WorkScheduleDeleteAnswer, A200WithoutARecordGivesNothingAndEmptiesTheBox) {
    putStored(box(), {wsShift(1)});
    server.script("DELETE", "/employee-work-schedule/w1",
                  ScriptedResponse::text(200, GetParam(), "application/json"));
    EXPECT_EQ(runCoroutine(schedules.deleteById(u"w1"_qs)), std::nullopt);
    EXPECT_TRUE(storedIds(box()).empty());
    EXPECT_TRUE(commands(businessBox("sync_journal")).empty());
}

// The bodies [] and true parse as JSON but are no record, so the rule covers more than text that
// cannot be parsed.
INSTANTIATE_TEST_SUITE_P(Bodies, WorkScheduleDeleteAnswer, ::testing::Values("", "[]", "true"));

TEST_F(WorkScheduleServiceTest, A200WithTheRecordGivesIt) {
    server.seed("/employee-work-schedule", {wsShift(1)});
    const std::optional<EmployeeWorkSchedule> deleted =
        runCoroutine(schedules.deleteById(u"w1"_qs));
    ASSERT_TRUE(deleted);
    EXPECT_EQ(deleted->id, u"w1"_qs);
}

// 2 March 2026 is a Monday, and its week ends on the 8th. Shifts w2 and w3 fall into it and w9
// does not, so the count is 2. The Mondays go out as plain dates without a time.
TEST_F(WorkScheduleServiceTest, CopyWeekSendsBothMondaysAndReadsTheCount) {
    server.seed("/employee-work-schedule", {wsShift(2), wsShift(3), wsShift(9)});
    const QDate source(2026, 3, 2);
    const QDate target(2026, 3, 16);
    EXPECT_EQ(runCoroutine(schedules.copyWeek(source, target)), 2);
    // The parentheses around the braces are needed: without them the preprocessor would take the
    // commas inside as separators between macro arguments.
    EXPECT_EQ(server.lastRequest().json(),
              (Json{{"sourceWeekStart", "2026-03-02"}, {"targetWeekStart", "2026-03-16"}}));
    EXPECT_EQ(server.lastRequest().header("Content-Type"), "application/json");

    server.script("POST", "/employee-work-schedule/copy-week",
                  ScriptedResponse::json(200, Json::object()));
    // A 200 without a count gives nullopt and not 0, so a caller can tell an unknown number from a
    // week with nothing to copy. Applying a draft differs: there a missing count becomes 0.
    EXPECT_EQ(runCoroutine(schedules.copyWeek(source, target)), std::nullopt);
}

// The "extra" array stands for a field the client does not use; it has to reach the server
// untouched. As a missing count reads as 0, a 0 from this call does not prove that nothing was
// applied.
TEST_F(WorkScheduleServiceTest, ApplyWithoutACountGivesZeroAndSendsTheRowsAsTheyCame) {
    server.script("POST", "/employee-work-schedule/ai-draft-week/apply",
                  ScriptedResponse::json(200, Json::object()));
    const std::vector<Json> items{{{"employeeName", "Ayşe"}, {"date", "2026-03-09"},
                                   {"start", "09:00"}, {"end", "17:00"}, {"extra", {1, 2}}}};
    EXPECT_EQ(runCoroutine(schedules.applyAiDraft(items)), 0);
    EXPECT_EQ(server.lastRequest().json(), (Json{{"items", items}}));
}

// The status decides, not the body: the 201 carries a job id just as the 202 does, and the call
// still throws.
TEST_F(WorkScheduleServiceTest, StartingADraftTakesA202ButNotA201) {
    const QDate monday(2026, 3, 9);
    server.script("POST", "/employee-work-schedule/ai-draft-week",
                  ScriptedResponse::json(202, {{"jobId", "j7"}}));
    EXPECT_EQ(runCoroutine(schedules.startAiDraft(monday)), u"j7"_qs);
    EXPECT_EQ(server.lastRequest().json(), (Json{{"weekStart", "2026-03-09"}}));

    server.script("POST", "/employee-work-schedule/ai-draft-week",
                  ScriptedResponse::json(201, {{"jobId", "j8"}}));
    EXPECT_THROW(runCoroutine(schedules.startAiDraft(monday)), ApiException);
}

// A draft is made on the server, so a lost connection is passed on to the caller, with nothing
// read from a box and nothing queued for later. Which exception it is stays open here.
TEST_F(WorkScheduleServiceTest, TheDraftCallsHaveNoOfflinePath) {
    server.script("GET", "/employee-work-schedule/ai-draft-week/j1",
                  ScriptedResponse::closeConnection());
    EXPECT_ANY_THROW(runCoroutine(schedules.aiDraftResult(u"j1"_qs)));
    EXPECT_TRUE(commands(businessBox("sync_journal")).empty());
}

}  // namespace
