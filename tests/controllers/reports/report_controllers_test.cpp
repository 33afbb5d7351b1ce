// The report controllers against the test server: the folder tree's views,
// loads that overlap, and what each write sends, keeps and tells the screen.

#include <gtest/gtest.h>

#include <QWidget>

#include "controllers/reports/report_definition_controller.h"
#include "controllers/reports/report_execution_log_controller.h"
#include "controllers/reports/report_folder_controller.h"
#include "controllers/reports/report_schedule_controller.h"
#include "services/reports/report_definition_service.h"
#include "services/reports/report_execution_log_service.h"
#include "services/reports/report_folder_service.h"
#include "services/reports/report_schedule_service.h"
#include "support/gtest_printers.h"
#include "support/offline_fixture.h"
#include "support/run_coroutine.h"
#include "support/snack_bar_recorder.h"

namespace {

// Without a parent the field stays unset, which places the folder at the root.
ReportFolder reportFolder(const char* id, const char* name, const char* parent = nullptr) {
    ReportFolder folder{.id = QString::fromUtf8(id), .name = QString::fromUtf8(name)};
    if (parent) {
        folder.parentFolderId = QString::fromUtf8(parent);
    }
    return folder;
}

// As the server holds it: not passive.
Json folderJson(const char* id, const char* name) {
    ReportFolder folder = reportFolder(id, name);
    // reportFolder leaves the field unset, but loadAll asks for folders whose passive equals
    // false, so a seeded record states it.
    folder.passive = false;
    return folder.toJson();
}

// A folder without a name gives an empty string, so the list keeps one entry per folder and
// positions can be compared.
QStringList namesOf(const std::vector<ReportFolder>& shown) {
    QStringList names;
    for (const ReportFolder& folder : shown) {
        names << folder.name.value_or(QString());
    }
    return names;
}

// A task started now whose end the test waits for.
template <typename T>
struct Started {
    // Two layers with separate jobs: the shared pointer keeps the place alive for both the test
    // and the coroutine, and the optional tells whether the task has ended. T may be an optional
    // itself, as for generateReport; then an empty outer value means still running, and an empty
    // inner one means ended without a file.
    std::shared_ptr<std::optional<T>> result = std::make_shared<std::optional<T>>();
    // Static with parameters by value, so that the suspended coroutine owns what it uses and holds
    // no pointer to the Started object.
    static QCoro::Task<> keep(QCoro::Task<T> task, std::shared_ptr<std::optional<T>> into) {
        T value = co_await std::move(task);
        *into = std::move(value);
    }
    // Dropping the task returned by keep does not stop it: the coroutine has already started and
    // runs on through the event loop.
    explicit Started(QCoro::Task<T> task) { keep(std::move(task), result); }
    bool done() const { return result->has_value(); }
};

// The counterpart of Started for tasks without a value. There is no result to store, so a shared
// flag marks the end.
struct StartedLoad {
    std::shared_ptr<bool> finished = std::make_shared<bool>(false);
    static QCoro::Task<> keep(QCoro::Task<> task, std::shared_ptr<bool> into) {
        co_await std::move(task);
        *into = true;
    }
    explicit StartedLoad(QCoro::Task<> task) { keep(std::move(task), finished); }
    bool done() const { return *finished; }
};

class ReportControllersTest : public OfflineFixture {
protected:
    void SetUp() override {
        signIn();
        window.resize(800, 600);
        window.show();
    }

    // Declared before the recorder, which takes its address. In the same way the services stand
    // before the controllers that refer to them.
    QWidget window;
    SnackBarRecorder bars{&window};
    ReportFolderService folderService;
    ReportDefinitionService definitionService;
    ReportScheduleService scheduleService;
    ReportExecutionLogService logService;
    ReportFolderController folders{folderService};
    ReportDefinitionController definitions{definitionService};
    ReportScheduleController schedules{scheduleService};
    ReportExecutionLogController logs{logService};
};

// --- the tree -------------------------------------------------------------

TEST_F(ReportControllersTest, SubfoldersAreOrderedByCodeUnitsWithOrphansAtTheRoot) {
    // By code units "B" (0x42) comes before "a" (0x61), and "Ç" (0xC7) after "z" (0x7A); a Turkish
    // collation would order them differently. Folder 5 names a parent that is not in the list and
    // is shown at the root instead of vanishing. Folders 6 and 7 lie in folder 1 and stay out of
    // the root view.
    folders.folders.set({reportFolder("1", "b"), reportFolder("2", "B"), reportFolder("3", "Ç"),
                         reportFolder("4", "a"), reportFolder("5", "z", "gone"),
                         reportFolder("6", "iç", "1"), reportFolder("7", "Alt", "1")});
    EXPECT_EQ(namesOf(folders.currentSubfolders()), (QStringList{"B", "a", "b", "z", "Ç"}));
    // Folder "1" is now the current one, so its two children show, by the same rule: "A" (0x41)
    // comes before "i" (0x69).
    folders.enterFolder(folders.folders.at(0));
    EXPECT_EQ(namesOf(folders.currentSubfolders()), (QStringList{"Alt", "iç"}));
    folders.goToRoot();
    EXPECT_EQ(folders.currentFolder(), std::nullopt);
}

// The current folder is given apart from the loaded ones, because it may be missing from them. The
// path runs from the top down and includes the current folder.
struct BreadcrumbRow {
    std::string name;
    std::vector<ReportFolder> loaded;
    ReportFolder current;
    QStringList path;
};

class ReportBreadcrumbs : public ReportControllersTest,
                          public ::testing::WithParamInterface<BreadcrumbRow> {};

TEST_P(ReportBreadcrumbs, LeadFromTheTopDownToTheCurrentFolder) {
    folders.folders.set(GetParam().loaded);
    folders.enterFolder(GetParam().current);
    EXPECT_EQ(namesOf(folders.breadcrumbs()), GetParam().path);
}

// The path is found by following parent ids upwards from the current folder. In MiddleMissing, B
// is not loaded, so the walk stops at once and "Bir" is not reached. In CurrentNoLongerLoaded, C
// brings its own parent id, so A is still found. In CycleEnds, the walk goes from A to B, whose
// parent is A again; it stops there, giving "İki", "Bir" instead of running on without end.
INSTANTIATE_TEST_SUITE_P(
    , ReportBreadcrumbs,
    ::testing::Values(
        BreadcrumbRow{"ThreeLevels",
                      {reportFolder("C", "Üç", "B"), reportFolder("A", "Bir"),
                       reportFolder("B", "İki", "A")},
                      reportFolder("C", "Üç", "B"),
                      {"Bir", "İki", "Üç"}},
        BreadcrumbRow{"MiddleMissing",
                      {reportFolder("C", "Üç", "B"), reportFolder("A", "Bir")},
                      reportFolder("C", "Üç", "B"),
                      {"Üç"}},
        BreadcrumbRow{"CurrentNoLongerLoaded",
                      {reportFolder("A", "Bir")},
                      reportFolder("C", "Üç", "A"),
                      {"Bir", "Üç"}},
        BreadcrumbRow{"CycleEnds",
                      {reportFolder("A", "Bir", "B"), reportFolder("B", "İki", "A")},
                      reportFolder("A", "Bir", "B"),
                      {"İki", "Bir"}}),
    [](const auto& row) { return row.param.name; });

TEST_F(ReportControllersTest, BreadcrumbsAreEmptyAtTheRoot) {
    folders.folders.set({reportFolder("A", "Bir")});
    EXPECT_TRUE(folders.breadcrumbs().empty());
}

// --- loads ----------------------------------------------------------------

TEST_F(ReportControllersTest, LoadAllAsksForFiveHundredActiveFoldersByName) {
    // Seeded in the reverse of the expected order, so the result shows that the list ends up
    // sorted by name.
    server.seed("/report-folder", {folderJson("F2", "Satış"), folderJson("F1", "Finans")});
    // This folder is not among the seeded ones. It shows that the current folder is held apart
    // from the list and outlives a reload that does not contain it.
    folders.enterFolder(reportFolder("X", "Silinmiş"));
    runCoroutine(folders.loadAll(&window));
    EXPECT_EQ(namesOf(folders.folders()), (QStringList{"Finans", "Satış"}));
    // The whole body is compared, so another filter, page size or sort field fails here. A
    // sortOrder of 1 goes with the ascending names checked above.
    EXPECT_EQ(server.lastRequest().json(),
              Json::parse(R"({"filters":[{"propertyName":"passive","filterType":"equal",
                  "filterValue":[false]}],"page":0,"pageSize":500,"sortField":"name",
                  "sortOrder":1})"));
    EXPECT_EQ(folders.currentFolder()->id, "X") << "the current folder is left alone";
    EXPECT_FALSE(folders.isLoading());
}

TEST_F(ReportControllersTest, AFailedLoadKeepsTheListAndSaysSo) {
    folders.folders.set({reportFolder("F1", "Finans")});
    session.businessId = std::nullopt;  // no box to fall back on
    server.script("POST", "/report-folder/grid", ScriptedResponse::json(500, {}));
    // The coroutine ends normally on a 500. The caller learns of the failure from the message on
    // the window, not from an exception.
    runCoroutine(folders.loadAll(&window));
    EXPECT_EQ(namesOf(folders.folders()), QStringList{"Finans"});
    EXPECT_FALSE(folders.isLoading());
    EXPECT_EQ(bars.messages(), QStringList{"Klasörler yüklenemedi."});
    EXPECT_TRUE(bars.find("Klasörler yüklenemedi.")->isError);
}

TEST_F(ReportControllersTest, OverlappingLoadsStayLoadingUntilTheLastEndsAndTheLatestWins) {
    // The scripted answer goes to the first request and is held back. The second request finds no
    // script left and is answered from the seeded records.
    server.script("POST", "/report-folder/grid",
                  late(ScriptedResponse::json(200, Json::array({folderJson("OLD", "Eski")}))));
    server.seed("/report-folder", {folderJson("NEW", "Yeni")});
    StartedLoad first(folders.loadAll(&window));
    // Without this wait the second load could take the scripted answer, and the two loads would
    // change roles.
    ASSERT_TRUE(waitUntil([this] { return server.heldCount() == 1; }));
    runCoroutine(folders.loadAll(&window));
    EXPECT_EQ(namesOf(folders.folders()), QStringList{"Yeni"});
    // The flag covers all running loads here, so the end of the newer one does not clear it. The
    // daily digest controller differs: there the end of the newest load is enough.
    EXPECT_TRUE(folders.isLoading()) << "the first load still runs";
    server.releaseHeld();
    ASSERT_TRUE(waitUntil([&first] { return first.done(); }));
    EXPECT_EQ(namesOf(folders.folders()), QStringList{"Yeni"}) << "an older answer never shows";
    EXPECT_FALSE(folders.isLoading());
}

TEST_F(ReportControllersTest, LeavingAFolderWhileItsDefinitionsLoadKeepsTheListEmpty) {
    server.script("GET", "/report-definition/by-folder/F1",
                  late(ScriptedResponse::json(200, Json::array({Json{{"id", "D1"}}}))));
    // An open definition, so that the check after the next line can show it being closed.
    definitions.openDetail(ReportDefinition{.id = "D0"});
    StartedLoad load(definitions.loadForFolder(&window, "F1"));
    // Checked before any answer has arrived: the selection is dropped when the load starts, not
    // when it ends.
    EXPECT_EQ(definitions.selectedDefinition(), std::nullopt);
    ASSERT_TRUE(waitUntil([this] { return server.heldCount() == 1; }));
    // Leaving the folder sends nothing but still counts as the newer load. That is why the late D1
    // of folder F1 is dropped below instead of appearing in a view without a folder.
    runCoroutine(definitions.loadForFolder(&window, std::nullopt));
    EXPECT_EQ(server.requests().size(), 1u) << "no folder, no request";
    server.releaseHeld();
    ASSERT_TRUE(waitUntil([&load] { return load.done(); }));
    EXPECT_TRUE(definitions.definitions.isEmpty());
    EXPECT_FALSE(definitions.isLoading());
}

TEST_F(ReportControllersTest, SchedulesAndRunsLoadTheirLists) {
    server.script("GET", "/report-schedule/by-definition/D1",
                  ScriptedResponse::json(200, Json::array({Json{{"id", "S1"}}})));
    server.script("GET", "/report-execution-log/recent",
                  ScriptedResponse::json(200, Json::array({Json{{"id", "L1"}, {"durationMs", 5}}})));
    // Starting from the create page shows that loading the schedules of a definition returns the
    // screen to the list.
    schedules.pageMode.set(PageMode::Create);
    runCoroutine(schedules.loadForDefinition(&window, "D1"));
    runCoroutine(logs.loadRecent(&window));
    ASSERT_EQ(schedules.schedules.size(), 1u);
    EXPECT_EQ(schedules.pageMode(), PageMode::List);
    ASSERT_EQ(logs.logs.size(), 1u);
    EXPECT_EQ(logs.logs.at(0).durationMs, 5);
    EXPECT_TRUE(bars.messages().isEmpty());
}

// --- writes ---------------------------------------------------------------

struct FolderSaveRow {
    // A row gives the folder the browser stands in, the record to save, and the parent expected in
    // the request. No sentParent means that the key must be absent from the JSON, not merely null.
    std::string name;
    std::optional<ReportFolder> current;
    ReportFolder folder;
    std::optional<std::string> sentParent;
};

class ReportFolderSaves : public ReportControllersTest,
                          public ::testing::WithParamInterface<FolderSaveRow> {};

TEST_P(ReportFolderSaves, SendTheParentTheBrowserStandsIn) {
    folders.enterFolder(GetParam().current);
    ReportFolder fresh = GetParam().folder;
    // Set to true on purpose: the request must carry false, since a folder is created active
    // whatever the given record says.
    fresh.passive = true;
    folders.pageMode.set(PageMode::Create);
    EXPECT_TRUE(runCoroutine(folders.saveRecord(&window, fresh)));
    const Json sent = server.lastRequest().json();
    EXPECT_EQ(sent["passive"], false);
    if (GetParam().sentParent) {
        EXPECT_EQ(sent["parentFolderId"], *GetParam().sentParent);
    } else {
        EXPECT_FALSE(sent.contains("parentFolderId"));
    }
    // The list was empty before, so its one entry comes from this save; a new folder is added
    // without another load.
    ASSERT_EQ(folders.folders.size(), 1u);
    EXPECT_TRUE(folders.folders.at(0).id.has_value()) << "the server's copy";
    EXPECT_EQ(folders.pageMode(), PageMode::List);
    EXPECT_EQ(bars.messages(), QStringList{"Klasör oluşturuldu."});
}

// The current folder serves only as a default. Inside F1 a folder without a parent is sent with
// F1, but one that already names "P" keeps it. At the root there is nothing to fill in, and the
// key is left out.
INSTANTIATE_TEST_SUITE_P(
    , ReportFolderSaves,
    ::testing::Values(
        FolderSaveRow{"AtTheRoot", std::nullopt, reportFolder("", "Yeni"), std::nullopt},
        FolderSaveRow{"InsideF1", reportFolder("F1", "Finans"), ReportFolder{.name = "Yeni"},
                      "F1"},
        FolderSaveRow{"WithItsOwnParent", reportFolder("F1", "Finans"),
                      ReportFolder{.name = "Yeni", .parentFolderId = "P"}, "P"}),
    [](const auto& row) { return row.param.name; });

TEST_F(ReportControllersTest, AnUpdateReplacesTheListEntryAndTheCurrentFolder) {
    server.seed("/report-folder", {folderJson("F1", "Finans")});
    // The list has a second entry that the update does not concern; it must keep its name and its
    // place.
    folders.folders.set({reportFolder("F1", "Finans"), reportFolder("F2", "Satış")});
    folders.enterFolder(folders.folders.at(0));
    EXPECT_TRUE(runCoroutine(folders.updateRecord(&window, reportFolder("F1", "Muhasebe"))));
    EXPECT_EQ(namesOf(folders.folders()), (QStringList{"Muhasebe", "Satış"}));
    // The current folder is held apart from the list, so it has to be replaced as well, or the
    // breadcrumbs would go on showing "Finans".
    EXPECT_EQ(folders.currentFolder()->name, "Muhasebe");
    EXPECT_EQ(bars.messages(), QStringList{"Klasör güncellendi."});
}

TEST_F(ReportControllersTest, DeletingTheCurrentFolderReturnsToTheRootAndAnotherDoesNot) {
    server.seed("/report-folder", {folderJson("F1", "Finans"), folderJson("F2", "Satış")});
    folders.folders.set({reportFolder("F1", "Finans"), reportFolder("F2", "Satış")});
    folders.enterFolder(folders.folders.at(0));
    // The browser stands in F1 while F2 is deleted, so only the list changes.
    EXPECT_TRUE(runCoroutine(folders.deleteRecord(&window, "F2")));
    EXPECT_EQ(folders.currentFolder()->id, "F1");
    // Now the current folder itself goes. Staying in it would leave the browser inside a folder
    // that no longer exists, so the controller goes back to the root.
    EXPECT_TRUE(runCoroutine(folders.deleteRecord(&window, "F1")));
    EXPECT_EQ(folders.currentFolder(), std::nullopt);
    EXPECT_TRUE(folders.folders.isEmpty());
    EXPECT_EQ(bars.messages(), (QStringList{"Klasör silindi.", "Klasör silindi."}));
}

// The server may answer a delete with an empty 200 or a 204: still a delete.
TEST_F(ReportControllersTest, ADeleteAnsweredWithoutARecordIsToldAsDone) {
    folders.folders.set({reportFolder("F1", "Finans"), reportFolder("F2", "Satış")});
    server.script("DELETE", "/report-folder/F1", ScriptedResponse::text(200, "", ""));
    server.script("DELETE", "/report-folder/F2", ScriptedResponse::text(204, ""));
    // The answer holds no record to read, so the entry must be removed by the id that was passed
    // in.
    EXPECT_TRUE(runCoroutine(folders.deleteRecord(&window, "F1")));
    EXPECT_TRUE(runCoroutine(folders.deleteRecord(&window, "F2")));
    EXPECT_TRUE(folders.folders.isEmpty());
    EXPECT_EQ(bars.messages(), (QStringList{"Klasör silindi.", "Klasör silindi."}));
}

// A refused delete shows the server's message; one without an answer the
// controller's own text.
TEST_F(ReportControllersTest, RefusedAndUnreachableDeletesSayWhyAndKeepTheList) {
    folders.folders.set({reportFolder("F1", "Finans")});
    server.script("DELETE", "/report-folder/F1",
                  ScriptedResponse::json(409, Json{{"message", "M"}}));
    // A 409 is an answer with a message of its own, and that text is shown as it came.
    EXPECT_FALSE(runCoroutine(folders.deleteRecord(&window, "F1")));
    EXPECT_EQ(bars.messages(), QStringList{"M"});
    // From here on a request gets no answer, and so no message from the server to show.
    server.stop();
    EXPECT_FALSE(runCoroutine(folders.deleteRecord(&window, "F1")));
    EXPECT_EQ(bars.messages(), (QStringList{"M", "Silme başarısız."}));
    // Neither failure removed the entry: the list changes only after the server has accepted the
    // delete.
    EXPECT_EQ(folders.folders.size(), 1u);
}

TEST_F(ReportControllersTest, ADefinitionsWritesFollowTheOpenDefinition) {
    server.seed("/report-definition", {ReportDefinition{.id = "D1", .title = "Gider"}.toJson()});
    definitions.definitions.set({ReportDefinition{.id = "D1", .title = "Gider"}});
    // Opens D1, so that the update and the delete below concern the selected definition as well as
    // the list.
    definitions.openDetail(definitions.definitions.at(0));
    EXPECT_TRUE(runCoroutine(
        definitions.updateRecord(&window, ReportDefinition{.id = "D1", .title = "Giderler"})));
    // The selection takes over the updated record; otherwise the open detail would still show the
    // old title.
    EXPECT_EQ(definitions.selectedDefinition()->title, "Giderler");
    EXPECT_TRUE(runCoroutine(definitions.deleteRecord(&window, "D1")));
    // Deleting the open definition closes it too, so no detail is left for a record that is gone.
    EXPECT_EQ(definitions.selectedDefinition(), std::nullopt);
    EXPECT_TRUE(definitions.definitions.isEmpty());
    EXPECT_EQ(bars.messages(), (QStringList{"Rapor tanımı güncellendi.", "Rapor tanımı silindi."}));
}

TEST_F(ReportControllersTest, ANewScheduleRunsForTheSelectedBusinessAndCorporation) {
    // The record names another business. The request must carry b1 of the session instead, so the
    // caller cannot choose the business here.
    ReportSchedule fresh{.reportDefinitionId = "D1", .businessId = "other", .cronExpression = "0 0 8 * * MON"};
    EXPECT_TRUE(runCoroutine(schedules.saveRecord(&window, fresh)));
    Json sent = server.lastRequest().json();
    EXPECT_EQ(sent["businessId"], "b1");
    EXPECT_EQ(sent["corporationId"], "c1");
    EXPECT_EQ(sent["passive"], false);
    // The test has not set active, and the request says true; the second save below shows that an
    // explicit false is kept.
    EXPECT_EQ(sent["active"], true);

    fresh.active = false;
    // Without a selected corporation the key is left out of the request, and the save still
    // succeeds.
    session.corporationId = std::nullopt;
    EXPECT_TRUE(runCoroutine(schedules.saveRecord(&window, fresh)));
    sent = server.lastRequest().json();
    EXPECT_EQ(sent["active"], false);
    EXPECT_FALSE(sent.contains("corporationId"));
    EXPECT_EQ(schedules.schedules.size(), 2u);
    EXPECT_EQ(bars.messages(), (QStringList{"Zamanlayıcı oluşturuldu.", "Zamanlayıcı oluşturuldu."}));
}

// Accepted by the server but not boxed (no business box is open): saved, so
// the user is not asked to send it, and its e-mail runs, a second time.
TEST_F(ReportControllersTest, AnAcceptedScheduleIsSavedEvenWhenItCannotBeBoxed) {
    // Takes away the business, which has two effects to check: the request carries no businessId,
    // and the accepted record has no box to go into.
    session.businessId = std::nullopt;
    server.script("POST", "/report-schedule", ScriptedResponse::json(201, Json{{"id", "S1"}}));
    EXPECT_TRUE(runCoroutine(
        schedules.saveRecord(&window, ReportSchedule{.cronExpression = "0 0 8 * * MON"})));
    EXPECT_FALSE(server.lastRequest().json().contains("businessId"));
    ASSERT_EQ(schedules.schedules.size(), 1u);
    EXPECT_EQ(schedules.schedules.at(0).id, "S1");
    EXPECT_EQ(bars.messages(), QStringList{"Zamanlayıcı oluşturuldu."});
    // Exactly one request: failing to box the record must not lead to a second POST.
    EXPECT_EQ(server.requestsTo("POST", "/report-schedule").size(), 1u);
}

TEST_F(ReportControllersTest, GeneratingWithoutAnIdFailsWithoutARequest) {
    // The request path is built from the definition's id, as in /report-service/generate/D1/pdf
    // below. Without an id the call ends with an empty result and a message, and the flag is not
    // left set.
    const std::optional<DownloadedFile> report = runCoroutine(
        definitions.generateReport(&window, ReportDefinition{.title = "Gider"}, "PDF", std::nullopt));
    EXPECT_FALSE(report);
    EXPECT_TRUE(server.requests().empty());
    EXPECT_FALSE(definitions.isGenerating());
    EXPECT_EQ(bars.messages(), QStringList{"Rapor oluşturulamadı."});
}

TEST_F(ReportControllersTest, GeneratingGivesTheFileAndClearsTheFlag) {
    // The format is passed as "PDF" but appears in lower case in the path.
    server.script("GET", "/report-service/generate/D1/pdf",
                  late(ScriptedResponse::text(200, "%PDF", "application/pdf")));
    // The type argument is itself an optional, so the end of the task and the presence of a file
    // can be checked separately.
    Started<std::optional<DownloadedFile>> generating(definitions.generateReport(
        &window, ReportDefinition{.id = "D1"}, "PDF", QStringLiteral(R"({"yil":2024})")));
    // Checked before the test waits for anything: the flag is set by the time the call returns, so
    // the screen can react at once.
    EXPECT_TRUE(definitions.isGenerating());
    ASSERT_TRUE(waitUntil([this] { return server.heldCount() == 1; }));
    server.releaseHeld();
    ASSERT_TRUE(waitUntil([&generating] { return generating.done(); }));
    // The call to value() opens the outer optional, filled when the task ended; the assertion then
    // tests the inner one for a file.
    ASSERT_TRUE(generating.result->value());
    EXPECT_EQ(generating.result->value()->readAll(), QByteArray("%PDF"));
    EXPECT_FALSE(definitions.isGenerating());
    EXPECT_TRUE(bars.messages().isEmpty());
}

TEST_F(ReportControllersTest, RunLogsAreDeletedOnlyWhenTheServerSaysSo) {
    logs.logs.set({ReportExecutionLog{.id = "L1"}, ReportExecutionLog{.id = "L2"}});
    // Only L1 exists on the server, while the controller lists both runs.
    server.seed("/report-execution-log", {ReportExecutionLog{.id = "L1"}.toJson()});
    EXPECT_TRUE(runCoroutine(logs.deleteRecord(&window, "L1")));
    ASSERT_EQ(logs.logs.size(), 1u);
    EXPECT_EQ(logs.logs.at(0).id, "L2");
    server.stop();
    // The server is stopped, so the delete cannot be confirmed, and L2 stays in the list.
    EXPECT_FALSE(runCoroutine(logs.deleteRecord(&window, "L2")));
    EXPECT_EQ(logs.logs.size(), 1u);
    EXPECT_EQ(bars.messages(), (QStringList{"Log kaydı silindi.", "Silme başarısız."}));
}

}  // namespace
