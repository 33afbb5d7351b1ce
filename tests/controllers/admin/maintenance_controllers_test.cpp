// The maintenance jobs' and run logs' controllers against the test server:
// what each operation sends, keeps and tells the screen.

#include <gtest/gtest.h>

#include <QPointer>
#include <QWidget>

#include "controllers/admin/maintenance_log_controller.h"
#include "controllers/admin/maintenance_task_controller.h"
#include "services/admin/maintenance_log_service.h"
#include "services/admin/maintenance_task_service.h"
#include "support/offline_fixture.h"
#include "support/gtest_printers.h"
#include "support/run_coroutine.h"
#include "support/snack_bar_recorder.h"

namespace {

// A stored job as the server would hold it. It is not passive, so it matches the filter that the
// list sends.
Json maintenanceJob(const char* id, const char* name) {
    return Json{{"id", id}, {"passive", false}, {"name", name}, {"taskType", "DB_REINDEX"}};
}

// Runs both controllers against the test server with a signed-in user. Each controller holds a
// reference to its service and the recorder points to the window, so the members must keep their
// order.
class MaintenanceControllersTest : public OfflineFixture {
protected:
    void SetUp() override {
        signIn();
        window.resize(800, 600);
        window.show();
    }

    QPointer<QWidget> context() { return QPointer<QWidget>(&window); }

    // The names in list order, which lets a test check content and sorting in one comparison. A
    // job without a name shows up as an empty string instead of being skipped.
    std::vector<QString> names() const {
        std::vector<QString> shown;
        for (const MaintenanceTask& job : tasks.tasks.items()) {
            shown.push_back(job.name.value_or(QString()));
        }
        return shown;
    }

    QWidget window;
    SnackBarRecorder bars{&window};
    MaintenanceTaskService taskService;
    MaintenanceLogService logService;
    MaintenanceTaskController tasks{taskService};
    MaintenanceLogController logs{logService};
};

TEST_F(MaintenanceControllersTest, TheListAsksForActiveJobsByNameAndFallsBackSilently) {
    // Seeded in the opposite order to the one expected, so the result can't come from the seed
    // order by chance.
    server.seed("/maintenance-task", {maintenanceJob("b", "Yedek"), maintenanceJob("a", "Arşiv")});
    runCoroutine(tasks.grid(context()));
    EXPECT_EQ(names(), (std::vector<QString>{u"Arşiv"_qs, u"Yedek"_qs}));
    // The whole body is compared, so an added or dropped field fails the test just as a wrong
    // value does.
    EXPECT_EQ(server.lastRequest().json(),
              Json::parse(R"({"filters":[{"propertyName":"passive","filterType":"equal",
                  "filterValue":[false]}],"page":0,"pageSize":200,"sortField":"name",
                  "sortOrder":1})"));

    // A failing server: the two cached jobs, and no message.
    server.script("POST", "/maintenance-task/grid", ScriptedResponse::json(500, {}));
    // Emptied first, so that the two jobs found afterwards can't be left over from the first load;
    // they come from what that load cached.
    tasks.tasks.clear();
    runCoroutine(tasks.grid(context()));
    EXPECT_EQ(tasks.tasks.size(), 2u);
    EXPECT_TRUE(bars.messages().isEmpty());
}

TEST_F(MaintenanceControllersTest, ANewJobIsSentNotPassiveAndAppendedAsTheServerStoredIt) {
    MaintenanceTask fresh;
    // Set against the expectation on purpose: saving has to override it, as the check of the sent
    // body shows.
    fresh.passive = true;
    fresh.name = u"Log temizliği"_qs;
    fresh.taskType = u"LOG_CLEANUP"_qs;
    EXPECT_TRUE(runCoroutine(tasks.saveRecord(fresh, context())));
    EXPECT_EQ(server.lastRequest().json()["passive"], false);
    // The list was not loaded before, so its one entry is the job appended by the save.
    ASSERT_EQ(tasks.tasks.size(), 1u);
    EXPECT_TRUE(tasks.tasks.at(0).id.has_value());  // the server's id
    EXPECT_EQ(bars.messages(), QStringList{u"Bakım görevi oluşturuldu."_qs});
}

TEST_F(MaintenanceControllersTest, AFailedUpdateLeavesTheListAsItWasAndSaysWhy) {
    server.seed("/maintenance-task", {maintenanceJob("t1", "Yedek")});
    runCoroutine(tasks.grid(context()));
    // A copy, so changing its name leaves the list alone; otherwise the check of the names below
    // would fail even with a correct controller.
    MaintenanceTask edited = tasks.tasks.at(0);
    edited.name = u"Yeni ad"_qs;
    server.script("PUT", "/maintenance-task",
                  ScriptedResponse::json(409, Json{{"message", "Görev şu an çalışıyor."}}));
    EXPECT_FALSE(runCoroutine(tasks.updateRecord(edited, context())));
    EXPECT_EQ(names(), std::vector<QString>{u"Yedek"_qs});
    EXPECT_EQ(bars.find(u"Görev şu an çalışıyor."_qs)->isError, true);

    // With the server gone there is no message to pass on, so the fixed failure text is expected
    // in place of the 409's own text.
    server.stop();
    EXPECT_FALSE(runCoroutine(tasks.updateRecord(edited, context())));
    EXPECT_TRUE(bars.contains(u"Güncelleme başarısız."_qs));
}

TEST_F(MaintenanceControllersTest, AnUpdateReplacesTheJobWithTheSameId) {
    server.seed("/maintenance-task",
                {maintenanceJob("t1", "Yedek"), maintenanceJob("t2", "Arşiv")});
    runCoroutine(tasks.grid(context()));
    // The list is sorted by name, not by seed order: index 0 is t2 (Arşiv) and index 1 is t1
    // (Yedek). The update must find t1 by its id and leave it at index 1.
    MaintenanceTask edited = tasks.tasks.at(1);
    edited.name = u"Yedek (gece)"_qs;
    EXPECT_TRUE(runCoroutine(tasks.updateRecord(edited, context())));
    EXPECT_EQ(names(), (std::vector<QString>{u"Arşiv"_qs, u"Yedek (gece)"_qs}));
    EXPECT_TRUE(bars.contains(u"Bakım görevi güncellendi."_qs));
}

TEST_F(MaintenanceControllersTest, DeletingDropsTheJobOnlyWhenTheServerDid) {
    server.seed("/maintenance-task", {maintenanceJob("t1", "Yedek")});
    runCoroutine(tasks.grid(context()));
    // The script covers one request. The first delete gets the 500 and keeps the job; the second,
    // with no script left, is accepted by the server and removes it.
    server.script("DELETE", "/maintenance-task/t1", ScriptedResponse::json(500, {}));
    EXPECT_FALSE(runCoroutine(tasks.deleteRecord(u"t1"_qs, context())));
    EXPECT_EQ(tasks.tasks.size(), 1u);
    EXPECT_TRUE(bars.contains(u"Sunucu hatası oluştu. Lütfen daha sonra tekrar deneyin."_qs));
    EXPECT_TRUE(runCoroutine(tasks.deleteRecord(u"t1"_qs, context())));
    EXPECT_TRUE(tasks.tasks.isEmpty());
    EXPECT_TRUE(bars.contains(u"Bakım görevi silindi."_qs));
}

TEST_F(MaintenanceControllersTest, StartingAJobHoldsTheFlagUntilTheServerAnswers) {
    server.seed("/maintenance-task", {maintenanceJob("t1", "Gece yedeği")});
    runCoroutine(tasks.grid(context()));
    server.script("POST", "/maintenance-task/t1/trigger",
                  ScriptedResponse::held(ScriptedResponse::json(202, {})));
    std::vector<bool> flags;
    // Records each change of the flag, so a second rise or a missing fall would show in the
    // sequence and not just in the final value.
    tasks.triggering.subscribe(&window, [&flags](bool on) { flags.push_back(on); });
    bool started = false;
    // Starts the trigger without waiting, so the flag can be looked at while the answer is held.
    // The job is passed by value and stays valid in the coroutine whatever happens to the list.
    [](MaintenanceTaskController* c, MaintenanceTask job, QPointer<QWidget> ctx,
       bool* out) -> QCoro::Task<> {
        *out = co_await c->trigger(job, ctx);
    }(&tasks, tasks.tasks.at(0), context(), &started);
    ASSERT_TRUE(waitUntil([this] { return server.heldCount() == 1; }));
    EXPECT_TRUE(tasks.triggering.get());
    server.releaseHeld();
    ASSERT_TRUE(waitUntil([&started] { return started; }));
    // One rise and one fall: subscribing reports no initial value, and the flag isn't set twice.
    EXPECT_EQ(flags, (std::vector<bool>{true, false}));
    EXPECT_EQ(bars.messages(), QStringList{u"\"Gece yedeği\" görevi tetiklendi."_qs});

    // The failing path has to lower the flag as well, or the screen would go on showing a job as
    // being started.
    server.script("POST", "/maintenance-task/t1/trigger", ScriptedResponse::json(503, {}));
    EXPECT_FALSE(runCoroutine(tasks.trigger(tasks.tasks.at(0), context())));
    EXPECT_FALSE(tasks.triggering.get());
}

TEST_F(MaintenanceControllersTest, NothingIsSaidToAScreenThatHasClosed) {
    // A child of the window that can be deleted alone, while the window and its recorder live on
    // to catch a stray message.
    auto* closing = new QWidget(&window);
    server.script("POST", "/maintenance-task",
                  ScriptedResponse::held(ScriptedResponse::json(200, maintenanceJob("n", "Yeni"))));
    bool done = false;
    [](MaintenanceTaskController* c, QPointer<QWidget> ctx, bool* out) -> QCoro::Task<> {
        MaintenanceTask job;
        job.name = u"Yeni"_qs;
        // The return value is dropped here; done marks just that the call came to its end after
        // the screen had gone.
        co_await c->saveRecord(job, ctx);
        *out = true;
    }(&tasks, QPointer<QWidget>(closing), &done);
    ASSERT_TRUE(waitUntil([this] { return server.heldCount() == 1; }));
    delete closing;
    server.releaseHeld();
    ASSERT_TRUE(waitUntil([&done] { return done; }));
    // The closed screen silences the message but not the work: the stored job still joins the
    // list.
    EXPECT_EQ(tasks.tasks.size(), 1u);
    EXPECT_TRUE(bars.messages().isEmpty());
}

// A run log of a given job. Without a start the field is left out altogether instead of being sent
// as null.
Json maintenanceRun(const char* id, const char* task, std::optional<const char*> start) {
    Json log{{"id", id}, {"taskId", task}, {"status", "SUCCESS"}};
    if (start) {
        log["startTime"] = *start;
    }
    return log;
}

TEST_F(MaintenanceControllersTest, LogsComeNewestFirstWithUndatedRunsLast) {
    // Seeded out of order, with the newest run belonging to t2. It must be missing from the
    // result, which leaves today, yesterday and then the run without a start.
    server.seed("/maintenance-log", {maintenanceRun("yesterday", "t1", "2024-03-14T03:00:00"),
                                     maintenanceRun("undated", "t1", std::nullopt),
                                     maintenanceRun("today", "t1", "2024-03-15T03:00:00"),
                                     maintenanceRun("other", "t2", "2024-03-16T03:00:00")});
    runCoroutine(logs.loadByTask(u"t1"_qs, context()));
    std::vector<QString> order;
    for (const MaintenanceLog& log : logs.logs.items()) {
        order.push_back(*log.id);
    }
    EXPECT_EQ(order, (std::vector<QString>{u"today"_qs, u"yesterday"_qs, u"undated"_qs}));
    EXPECT_FALSE(logs.loading.get());
    EXPECT_EQ(logs.taskId.get(), u"t1"_qs);
}

TEST_F(MaintenanceControllersTest, AnotherJobsLogsNeverStandForTheOnesAskedFor) {
    server.seed("/maintenance-log", {maintenanceRun("a1", "A", "2024-03-14T03:00:00")});
    runCoroutine(logs.loadByTask(u"A"_qs, context()));
    ASSERT_EQ(logs.logs.size(), 1u);

    // B's load fails: the list is empty, never A's.
    server.script("GET", "/maintenance-log/by-task/B", ScriptedResponse::json(500, {}));
    runCoroutine(logs.loadByTask(u"B"_qs, context()));
    EXPECT_TRUE(logs.logs.isEmpty());
    // The asked-for job is kept even though its load failed, so the empty list is still tied to B.
    EXPECT_EQ(logs.taskId.get(), u"B"_qs);
    EXPECT_TRUE(bars.contains(u"Sunucu hatası oluştu. Lütfen daha sonra tekrar deneyin."_qs));

    // A's late answer after B was asked for is dropped.
    server.script("GET", "/maintenance-log/by-task/A",
                  ScriptedResponse::held(ScriptedResponse::json(
                      200, Json::array({maintenanceRun("a1", "A", std::nullopt)}))));
    bool aDone = false;
    // Starts A's load and leaves it open, so that B can be asked for while A's answer is still on
    // its way.
    [](MaintenanceLogController* c, QPointer<QWidget> ctx, bool* out) -> QCoro::Task<> {
        co_await c->loadByTask(u"A"_qs, ctx);
        *out = true;
    }(&logs, context(), &aDone);
    // Makes the order certain: A's request has reached the server before B's is sent.
    ASSERT_TRUE(waitUntil([this] { return server.heldCount() == 1; }));
    // No runs were seeded for B and no script is left for it, so this load ends with an empty
    // list. If A's answer were applied later, a1 would appear in it.
    runCoroutine(logs.loadByTask(u"B"_qs, context()));
    server.releaseHeld();
    ASSERT_TRUE(waitUntil([&aDone] { return aDone; }));
    EXPECT_EQ(logs.taskId.get(), u"B"_qs);
    EXPECT_TRUE(logs.logs.isEmpty());
    // Two loads overlapped, and the overtaken one must not leave the flag set when it ends.
    EXPECT_FALSE(logs.loading.get());
}

}  // namespace
