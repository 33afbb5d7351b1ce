// The maintenance jobs' service: the list with its cache, and writes that
// need the server.

#include "services/admin/maintenance_task_service.h"

#include <gtest/gtest.h>

#include "support/offline_fixture.h"
#include "services/admin/maintenance_log_service.h"
#include "support/gtest_printers.h"
#include "support/run_coroutine.h"
#include "util/console.h"
#include "util/http/api_exception.h"

namespace {

// Exercises the maintenance job service together with the local cache box it reads and writes.
// Lists come from the server and are stored in the box, which also answers when the list request
// fails; writes have no such fallback and raise their failure. Tests plant rows with putStored()
// or seed the server, run one call, then compare the returned jobs, the recorded request and the
// box. The log service is covered at the end with the same server.
class MaintenanceTaskServiceTest : public OfflineFixture {
protected:
    // GoogleTest runs this before each test body, so the calls and the box lookups below start
    // from a signed-in session.
    void SetUp() override { signIn(); }

    // Names the box the service itself uses, so rows planted here are seen by grid() and its
    // writes can be read back.
    QString cacheBox() const { return businessBox("maintenance_tasks"); }

    // Jobs are active unless told otherwise, which makes them pass the filter in firstPage().
    static Json job(const char* id, const char* name, bool passive = false) {
        return Json{{"id", id}, {"passive", passive}, {"name", name}, {"taskType", "DB_REINDEX"}};
    }

    // Asks for active jobs by ascending name, one row a page. The tiny page shows where an answer
    // came from: the server returns one row, while the cache fallback returns all it holds.
    static RequestGrid firstPage() {
        RequestGrid query;
        query.filters = std::vector<FilterParam>{{"passive", "equal", {Json(false)}}};
        query.page = 0;
        query.pageSize = 1;
        query.sortField = "name";
        query.sortOrder = 1;
        return query;
    }

    std::vector<std::string> names(const std::vector<MaintenanceTask>& jobs) {
        std::vector<std::string> list;
        for (const MaintenanceTask& j : jobs) {
            // A job without a name becomes an empty string, so the list keeps one entry per job.
            list.push_back(j.name.value_or(QString()).toStdString());
        }
        return list;
    }

    MaintenanceTaskService service;
};

TEST_F(MaintenanceTaskServiceTest, TheServersListIsCachedInTheBusinessBox) {
    // Seeded against name order, so getting Arşiv alone proves that both the sorting and the page
    // size reached the server.
    server.seed("/maintenance-task", {job("t2", "Yedek"), job("t1", "Arşiv")});
    const auto listed = runCoroutine(service.grid(firstPage()));
    EXPECT_EQ(names(listed), std::vector<std::string>{"Arşiv"});
    EXPECT_EQ(server.lastRequest().path, "/maintenance-task/grid");
    // Only the row that was returned is cached; t2 was not on the page.
    EXPECT_EQ(storedIds(cacheBox()), std::vector<std::string>{"t1"});
}

TEST_F(MaintenanceTaskServiceTest, AnyFailedListAnswersWithTheWholeCacheAsItStands) {
    // Yedek is passive and there are two rows, so seeing both shows that neither the filter nor
    // the page size is applied to the cache.
    putStored(cacheBox(), {job("b", "Yedek", true), job("a", "Temizlik")});
    server.script("POST", "/maintenance-task/grid", ScriptedResponse::json(500, {}));
    EXPECT_EQ(names(runCoroutine(service.grid(firstPage()))),
              (std::vector<std::string>{"Temizlik", "Yedek"}));
    // A 200 whose body is a single object instead of a list counts as a failed list too.
    server.script("POST", "/maintenance-task/grid", ScriptedResponse::text(200, "{\"id\":\"c\"}"));
    EXPECT_EQ(runCoroutine(service.grid(firstPage())).size(), 2u);
    server.stop();
    EXPECT_EQ(runCoroutine(service.grid(firstPage())).size(), 2u);
}

TEST_F(MaintenanceTaskServiceTest, AnUnreadableJobIsSkippedAndTheRestIsListedAndCached) {
    putStored(cacheBox(), {job("old", "Eski")});
    // The middle row has a number where the id should be text, between two good rows, so the
    // reading must go on after a bad one.
    const std::string body = "[" + job("t1", "Arşiv").dump() + R"(, {"id":5}, )" +
                             job("t3", "Yedek").dump() + "]";
    server.script("POST", "/maintenance-task/grid",
                  ScriptedResponse::text(200, body, "application/json"));
    // Must be in place before the call, since the skipped row is reported while the list is read.
    ScopedConsoleCapture console;
    EXPECT_EQ(names(runCoroutine(service.grid(firstPage()))),
              (std::vector<std::string>{"Arşiv", "Yedek"}));
    // The old row survives: a successful list is merged into the box and does not replace it.
    EXPECT_EQ(storedIds(cacheBox()), (std::vector<std::string>{"old", "t1", "t3"}));
    ASSERT_EQ(console.linesStartingWith("/maintenance-task listesi: ").size(), 1)
        << console.lines().join('\n').toStdString();
    // Rows are counted from one in the message, so the bad row at index 1 is reported as 2.
    EXPECT_EQ(console.linesStartingWith("/maintenance-task listesi: 2. satır atlandı").size(), 1);
}

TEST_F(MaintenanceTaskServiceTest, ACreateAcceptsCreatedAndCachesTheServersJob) {
    server.script("POST", "/maintenance-task",
                  ScriptedResponse::json(201, job("srv-1", "Disk kontrolü")));
    MaintenanceTask fresh;
    fresh.name = u"Disk kontrolü"_qs;
    fresh.taskType = u"HDD_HEALTH"_qs;
    const MaintenanceTask saved = runCoroutine(service.post(fresh));
    // The new job was sent without an id, so this one can only come from the server's answer.
    EXPECT_EQ(saved.id, u"srv-1"_qs);
    EXPECT_EQ(server.lastRequest().json(), fresh.toJson());
    EXPECT_TRUE(stored(cacheBox(), "srv-1"));
}

TEST_F(MaintenanceTaskServiceTest, AnUpdateGoesToTheCollectionWithTheIdInTheBody) {
    server.seed("/maintenance-task", {job("t1", "Eski")});
    MaintenanceTask edited = MaintenanceTask::fromJson(job("t1", "Yeni"));
    const MaintenanceTask saved = runCoroutine(service.put(edited));
    EXPECT_EQ(server.lastRequest().method, "PUT");
    EXPECT_EQ(server.lastRequest().path, "/maintenance-task");
    // The path names no job, so the id in the body is what tells the server which one to change.
    EXPECT_EQ(server.lastRequest().json()["id"], "t1");
    EXPECT_EQ(saved.name, u"Yeni"_qs);
    EXPECT_EQ((*stored(cacheBox(), "t1"))["name"], "Yeni");
}

TEST_F(MaintenanceTaskServiceTest, RefusedWritesRaiseTheServersMessageAndLeaveTheCache) {
    putStored(cacheBox(), {job("t1", "Yedek")});
    server.script("PUT", "/maintenance-task",
                  ScriptedResponse::json(409, Json{{"message", "Görev çalışıyor."}}));
    try {
        runCoroutine(service.put(MaintenanceTask::fromJson(job("t1", "Değişti"))));
        FAIL() << "expected an ApiException";
    } catch (const ApiException& error) {
        EXPECT_EQ(error.message(), u"Görev çalışıyor."_qs);
    }
    // The edit must not reach the box before the server accepts it, or a refused change would show
    // up in later offline lists.
    EXPECT_EQ((*stored(cacheBox(), "t1"))["name"], "Yedek");

    server.script("DELETE", "/maintenance-task/t1", ScriptedResponse::json(500, {}));
    EXPECT_THROW(runCoroutine(service.deleteById(u"t1"_qs)), ApiException);
    EXPECT_TRUE(stored(cacheBox(), "t1"));
    server.stop();
    // With no server there is no answer to build an ApiException from, so the test asks only that
    // some exception is raised. A create is not kept locally for later.
    EXPECT_THROW(runCoroutine(service.post(MaintenanceTask{})), std::exception);
}

TEST_F(MaintenanceTaskServiceTest, ADeleteDropsTheCachedJob) {
    server.seed("/maintenance-task", {job("t1", "Yedek")});
    // The job is planted in the box as well, so its absence afterwards is the work of the delete.
    putStored(cacheBox(), {job("t1", "Yedek")});
    const auto deleted = runCoroutine(service.deleteById(u"t1"_qs));
    // The deleted job is handed back to the caller, not just a success flag.
    EXPECT_EQ(deleted->name, u"Yedek"_qs);
    EXPECT_FALSE(stored(cacheBox(), "t1"));
}

TEST_F(MaintenanceTaskServiceTest, StartingAJobCountsAcceptedAsSuccess) {
    server.seed("/maintenance-task", {job("t 1", "Yedek")});
    EXPECT_TRUE(runCoroutine(service.trigger(u"t 1"_qs)));
    // The space in the id is sent as %20, while the scripts below use the decoded path.
    EXPECT_EQ(server.lastRequest().target, "/maintenance-task/t%201/trigger");
    server.script("POST", "/maintenance-task/t 1/trigger", ScriptedResponse::json(200, {}));
    EXPECT_TRUE(runCoroutine(service.trigger(u"t 1"_qs)));
    // Success is not any 2xx status: 200 is accepted above, but 204 is raised as a failure.
    server.script("POST", "/maintenance-task/t 1/trigger", ScriptedResponse::json(204, {}));
    EXPECT_THROW(runCoroutine(service.trigger(u"t 1"_qs)), ApiException);
}

TEST_F(MaintenanceTaskServiceTest, LogsAreAskedByTheirJobsEncodedId) {
    server.seed("/maintenance-log", {Json{{"id", "l1"}, {"taskId", "a/b"}, {"durationMs", 5}},
                                     Json{{"id", "l2"}, {"taskId", "other"}}});
    MaintenanceLogService logs;
    const auto found = runCoroutine(logs.byTask(u"a/b"_qs));
    // Stops the test here if the count is wrong, because the next line indexes the first element.
    ASSERT_EQ(found.size(), 1u);
    EXPECT_EQ(found[0].durationMs, 5);
    EXPECT_EQ(server.lastRequest().target, "/maintenance-log/by-task/a%2Fb");
    // Unlike the job list, a failed log request is raised and not answered from a cache.
    server.script("GET", "/maintenance-log/by-task/x", ScriptedResponse::json(500, {}));
    EXPECT_THROW(runCoroutine(logs.byTask(u"x"_qs)), ApiException);
}

}  // namespace
