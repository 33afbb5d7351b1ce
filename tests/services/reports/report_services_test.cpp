// The report services against the test server: lists that fall back to the
// business's boxes with their simple rule, report generation and the output
// formats' icons.

#include <gtest/gtest.h>

#include "config/app_icons.h"
#include "quorv/quorv_error.h"
#include "services/reports/report_definition_service.h"
#include "services/reports/report_execution_log_service.h"
#include "services/reports/report_folder_service.h"
#include "services/reports/report_format_icon.h"
#include "services/reports/report_schedule_service.h"
#include "support/gtest_printers.h"
#include "support/offline_fixture.h"
#include "support/run_coroutine.h"
#include "util/console.h"
#include "util/http/api_exception.h"

namespace {

class ReportServicesTest : public OfflineFixture {
protected:
    // Signing in before each test gives the business boxes and the session that the reads and
    // writes below rely on.
    void SetUp() override { signIn(); }

    template <typename R>
    static std::vector<std::string> idsOf(const std::vector<R>& records) {
        std::vector<std::string> ids;
        for (const R& record : records) {
            // A record without an id becomes an empty string instead of being dropped, so the
            // length still shows how many records came back. Order is kept, so comparisons check
            // that too.
            ids.push_back(record.id.value_or(QString()).toStdString());
        }
        return ids;
    }

    ReportFolderService folders;
    ReportDefinitionService definitions;
    ReportScheduleService schedules;
    ReportExecutionLogService logs;
};

// --- list reads ----------------------------------------------------------

TEST_F(ReportServicesTest, TheFolderGridUpsertsItsAnswerAndKeepsWhatTheServerNoLongerSends) {
    // F1 holds an outdated name and F9 is unknown to the server, so one read shows both the
    // overwrite and the survival of an entry.
    putStored(businessBox("report_folders"),
              {Json{{"id", "F1"}, {"name", "Eski"}}, Json{{"id", "F9"}, {"name", "Arşiv"}}});
    server.seed("/report-folder", {Json{{"id", "F2"}, {"passive", false}, {"name", "Satış"}},
                                   Json{{"id", "F1"}, {"passive", false}, {"name", "Finans"}}});
    const std::vector<ReportFolder> answered =
        runCoroutine(folders.grid(RequestGrid::activeByName(500)));
    // Seeded as F2, F1 but expected as F1, F2: the answer is ordered by name, Finans before Satış.
    EXPECT_EQ(idsOf(answered), (std::vector<std::string>{"F1", "F2"}));
    EXPECT_EQ(server.lastRequest().path, "/report-folder/grid");
    EXPECT_EQ(server.lastRequest().json()["pageSize"], 500);
    // F9 remains because the answer is merged into the box by id; replacing the box would have
    // lost it.
    EXPECT_EQ(storedIds(businessBox("report_folders")),
              (std::vector<std::string>{"F1", "F2", "F9"}));
    EXPECT_EQ((*stored(businessBox("report_folders"), "F1"))["name"], "Finans");
}

TEST_F(ReportServicesTest, AFailedFolderGridAnswersWithTheWholeBoxUnfiltered) {
    // The request asks for one active folder by name, which would give F1 alone. Getting F1 and F2
    // shows that the fallback applies neither the passive filter nor the page size, and F2's
    // earlier name does not put it first.
    putStored(businessBox("report_folders"),
              {Json{{"id", "F2"}, {"passive", true}, {"name", "A"}},
               Json{{"id", "F1"}, {"passive", false}, {"name", "Z"}}});
    // Another status, a body that is no list of folders, no server at all.
    server.script("POST", "/report-folder/grid", ScriptedResponse::json(500, {}));
    EXPECT_EQ(idsOf(runCoroutine(folders.grid(RequestGrid::activeByName(1)))),
              (std::vector<std::string>{"F1", "F2"}));
    // The status is 200, but a number as the name makes the record unreadable, so the read falls
    // back as it does for an error. F3 must not reach the box from such an answer.
    server.script("POST", "/report-folder/grid",
                  ScriptedResponse::json(200, Json::array({Json{{"id", "F3"}, {"name", 5}}})));
    EXPECT_EQ(idsOf(runCoroutine(folders.grid(RequestGrid::activeByName(1)))),
              (std::vector<std::string>{"F1", "F2"}));
    EXPECT_FALSE(stored(businessBox("report_folders"), "F3"));
    // The stop comes last because the scripted answers above need a running server.
    server.stop();
    EXPECT_EQ(idsOf(runCoroutine(folders.grid(RequestGrid::activeByName(1)))),
              (std::vector<std::string>{"F1", "F2"}));
}

TEST_F(ReportServicesTest, DefinitionsOfAFolderComeFromTheServerOrTheBoxesOfThatFolder) {
    putStored(businessBox("report_definitions"),
              {Json{{"id", "D2"}, {"folderId", "F1"}}, Json{{"id", "D1"}, {"folderId", "F1"}},
               Json{{"id", "D3"}, {"folderId", "F2"}}});
    // D7 is absent from the box, so its id in the result can only have come from the server.
    server.script("GET", "/report-definition/by-folder/F1",
                  ScriptedResponse::json(200, Json::array({Json{{"id", "D7"}, {"folderId", "F1"}}})));
    EXPECT_EQ(idsOf(runCoroutine(definitions.byFolder("F1"))), std::vector<std::string>{"D7"});
    EXPECT_EQ(storedIds(businessBox("report_definitions")),
              (std::vector<std::string>{"D1", "D2", "D3"}))
        << "only the folder grid fills its box";

    // The same read now fails, and the fallback selects by `folderId`: D1 and D2 belong to F1, D3
    // is left out.
    server.script("GET", "/report-definition/by-folder/F1", ScriptedResponse::json(500, {}));
    EXPECT_EQ(idsOf(runCoroutine(definitions.byFolder("F1"))),
              (std::vector<std::string>{"D1", "D2"}));
}

// Declared ahead because the row's function takes a pointer to the fixture, while the fixture's
// base class needs the row type.
class ReportListFallbacks;

// Each list read and the box records its fallback keeps.
struct FallbackRow {
    std::string name;
    const char* box;
    std::string path;
    // The fixture is passed in because rows are built outside any test, when no services exist yet
    // to capture.
    std::function<std::vector<std::string>(ReportListFallbacks*)> read;
    std::vector<std::string> kept;
};

class ReportListFallbacks : public ReportServicesTest,
                            public ::testing::WithParamInterface<FallbackRow> {
public:
    // These wrappers are public because the row lambdas stand outside the class and cannot reach
    // the protected services themselves.
    std::vector<std::string> readSchedules(const char* definitionId) {
        return idsOf(runCoroutine(schedules.byDefinition(definitionId)));
    }
    std::vector<std::string> readRecent() { return idsOf(runCoroutine(logs.recent())); }
    std::vector<std::string> readRuns(const char* scheduleId) {
        return idsOf(runCoroutine(logs.bySchedule(scheduleId)));
    }
};

TEST_P(ReportListFallbacks, KeepTheirOneKey) {
    const FallbackRow& row = GetParam();
    // Each record carries both keys, so the same pair serves every row. Asking for definition D2
    // keeps r2, asking for schedule S1 keeps r1, and the recent runs, which have no key, keep
    // both.
    putStored(businessBox(row.box),
              {Json{{"id", "r1"}, {"reportDefinitionId", "D1"}, {"scheduleId", "S1"}},
               Json{{"id", "r2"}, {"reportDefinitionId", "D2"}, {"scheduleId", "S2"}}});
    server.script("GET", row.path, ScriptedResponse::json(503, {}));
    EXPECT_EQ(row.read(this), row.kept);
    // Without this check, a request to a wrong path could also fail, fall back to the box and look
    // correct.
    EXPECT_EQ(server.lastRequest().path, row.path);
}

INSTANTIATE_TEST_SUITE_P(
    , ReportListFallbacks,
    ::testing::Values(
        FallbackRow{"SchedulesOfADefinition", "report_schedules",
                    "/report-schedule/by-definition/D2",
                    [](ReportListFallbacks* self) { return self->readSchedules("D2"); },
                    {"r2"}},
        FallbackRow{"RecentRuns", "report_execution_logs", "/report-execution-log/recent",
                    [](ReportListFallbacks* self) { return self->readRecent(); },
                    {"r1", "r2"}},
        FallbackRow{"RunsOfASchedule", "report_execution_logs",
                    "/report-execution-log/by-schedule/S1",
                    [](ReportListFallbacks* self) { return self->readRuns("S1"); },
                    {"r1"}}),
    [](const auto& row) { return row.param.name; });

TEST_F(ReportServicesTest, IdsInPathsAreEncoded) {
    runCoroutine(definitions.byFolder("a/b c"));
    // `target` is compared because it shows the encoded form. The slash must become %2F, or the id
    // would split into two path segments; the space becomes %20, not a plus sign.
    EXPECT_EQ(server.lastRequest().target, "/report-definition/by-folder/a%2Fb%20c");
}

TEST_F(ReportServicesTest, WithoutABusinessEveryListFailsWithTheBoxStoresError) {
    // With no business there is no box to fall back to, so the failed request ends in the store's
    // error and not in an empty list.
    session.businessId = std::nullopt;
    server.script("POST", "/report-folder/grid", ScriptedResponse::json(500, {}));
    try {
        runCoroutine(folders.grid(RequestGrid::activeByName(500)));
        FAIL() << "expected the box store's error";
    } catch (const quorv::QuorvError& error) {
        EXPECT_EQ(error.message(), "Box not found. Did you forget to call Quorv.openBox()?");
    }
    // The outcome is the same when no answer arrives at all, here through another service.
    server.stop();
    EXPECT_THROW(runCoroutine(logs.recent()), quorv::QuorvError);
}

// --- writes ----------------------------------------------------------------

struct WriteRow {
    std::string name;
    const char* method;
    int status;
    bool saved;
};

class ReportWrites : public ReportServicesTest, public ::testing::WithParamInterface<WriteRow> {};

// A status in the 2xx range is not enough: each method has its own accepted set, and anything else
// throws and leaves the box untouched.
TEST_P(ReportWrites, SucceedOnlyOnTheirStatuses) {
    const WriteRow& row = GetParam();
    // The answer's expression differs from the one sent, so the checks can tell the server's copy
    // from the local one.
    server.script(row.method, "/report-schedule",
                  ScriptedResponse::json(row.status, Json{{"id", "S1"}, {"cronExpression", "x"}}));
    ReportSchedule sent{.cronExpression = "0 0 8 * * MON"};
    if (std::string(row.method) == "PUT") {
        sent.id = "S1";
    }
    // The call is wrapped so that it runs inside whichever branch expects it, once per row.
    const auto write = [&] {
        return runCoroutine(std::string(row.method) == "POST" ? schedules.post(sent)
                                                              : schedules.put(sent));
    };
    if (row.saved) {
        const std::optional<ReportSchedule> saved = write();
        ASSERT_TRUE(saved);
        EXPECT_EQ(saved->cronExpression, "x") << "the server's copy";
        EXPECT_EQ((*stored(businessBox("report_schedules"), "S1"))["cronExpression"], "x");
    } else {
        EXPECT_THROW(write(), ApiException);
        EXPECT_FALSE(stored(businessBox("report_schedules"), "S1"));
    }
    // Exactly one request, also after a refusal: a write must not be repeated on its own.
    EXPECT_EQ(server.requestsTo(row.method, "/report-schedule").size(), 1u);
}

// POST takes 200 and 201 but not 202; PUT takes 200 but not 201.
INSTANTIATE_TEST_SUITE_P(, ReportWrites,
                         ::testing::Values(WriteRow{"Post200", "POST", 200, true},
                                           WriteRow{"Post201", "POST", 201, true},
                                           WriteRow{"Post202", "POST", 202, false},
                                           WriteRow{"Put200", "PUT", 200, true},
                                           WriteRow{"Put201", "PUT", 201, false}),
                         [](const auto& row) { return row.param.name; });

TEST_F(ReportServicesTest, AWriteWithoutAnAnswerIsNeitherJournaledNorBoxed) {
    server.stop();
    // No answer gives an empty result, not an exception; exceptions are kept for answers that
    // refuse the write.
    EXPECT_EQ(runCoroutine(folders.post(ReportFolder{.name = "Yeni"})), std::nullopt);
    EXPECT_EQ(runCoroutine(definitions.put(ReportDefinition{.id = "D1", .title = "T"})),
              std::nullopt);
    EXPECT_EQ(runCoroutine(schedules.deleteById("S1")), std::nullopt);
    // An empty journal means that the write is not queued for later, so the caller has to send it
    // again.
    EXPECT_TRUE(commands(businessBox("sync_journal")).empty());
    EXPECT_TRUE(storedIds(businessBox("report_folders")).empty());
    EXPECT_TRUE(storedIds(businessBox("report_definitions")).empty());
}

// Once the server has taken a write, nothing on this side may turn it into a
// failure: the user would send it again and the server would run it twice.
TEST_F(ReportServicesTest, AnAcceptedScheduleCountsAsSavedWhenTheBoxCannotBeWritten) {
    session.businessId = std::nullopt;  // no business box is open
    server.script("POST", "/report-schedule",
                  ScriptedResponse::json(201, Json{{"id", "S1"}, {"cronExpression", "x"}}));
    // The capture must exist before the call, since the message is written while the write
    // completes.
    ScopedConsoleCapture console;
    const std::optional<ReportSchedule> saved =
        runCoroutine(schedules.post(ReportSchedule{.cronExpression = "x"}));
    ASSERT_TRUE(saved);
    EXPECT_EQ(saved->id, "S1");
    // The failed box write shows up only as this one console line; the caller still gets the saved
    // record.
    EXPECT_EQ(console.linesStartingWith("/report-schedule: kayıt kutuya yazılamadı").size(), 1);
    EXPECT_EQ(server.requestsTo("POST", "/report-schedule").size(), 1u);
}

TEST_F(ReportServicesTest, AnAcceptedWriteWithAnUnreadableAnswerGivesWhatWasSent) {
    // A 200 with an empty body labelled as JSON: the write was accepted, but there is no record to
    // parse. What was sent is then both returned and boxed.
    server.script("PUT", "/report-definition", ScriptedResponse::text(200, "", "application/json"));
    const std::optional<ReportDefinition> saved =
        runCoroutine(definitions.put(ReportDefinition{.id = "D1", .title = "Gider"}));
    ASSERT_TRUE(saved);
    EXPECT_EQ(saved->title, "Gider");
    EXPECT_EQ((*stored(businessBox("report_definitions"), "D1"))["title"], "Gider");
}

TEST_F(ReportServicesTest, ADeleteTakesTheBoxEntryOnTheServersWordOnly) {
    putStored(businessBox("report_definitions"),
              {Json{{"id", "D1"}}, Json{{"id", "D2"}, {"title", "Kutudaki"}}, Json{{"id", "D3"}},
               Json{{"id", "D4"}}});
    // The box's D1 has no title, so "Gider" proves that the record in the answer is preferred to
    // the stored copy.
    server.script("DELETE", "/report-definition/D1",
                  ScriptedResponse::json(200, Json{{"id", "D1"}, {"title", "Gider"}}));
    EXPECT_EQ(runCoroutine(definitions.deleteById("D1"))->title, "Gider");
    // Deleted without a record in the answer: the box's copy stands for it.
    server.script("DELETE", "/report-definition/D2", ScriptedResponse::text(200, "", ""));
    EXPECT_EQ(runCoroutine(definitions.deleteById("D2"))->title, "Kutudaki");
    server.script("DELETE", "/report-definition/D4", ScriptedResponse::text(204, ""));
    EXPECT_EQ(runCoroutine(definitions.deleteById("D4"))->id, "D4");
    // A 404 is a refusal like any other: it throws and D3 stays, even though the server says it
    // has no such record.
    server.script("DELETE", "/report-definition/D3",
                  ScriptedResponse::json(404, Json{{"message", "Yok."}}));
    EXPECT_THROW(runCoroutine(definitions.deleteById("D3")), ApiException);
    EXPECT_EQ(storedIds(businessBox("report_definitions")), std::vector<std::string>{"D3"});
}

TEST_F(ReportServicesTest, AnEmptyAnswerToADeleteOfAnUnboxedRecordGivesItsId) {
    // With neither a record in the answer nor a copy in the box, the result is built from the
    // requested id, so the caller can still tell success from no answer.
    server.script("DELETE", "/report-schedule/S9", ScriptedResponse::text(204, ""));
    EXPECT_EQ(runCoroutine(schedules.deleteById("S9"))->id, "S9");
    server.script("DELETE", "/report-execution-log/L9", ScriptedResponse::text(204, ""));
    EXPECT_TRUE(runCoroutine(logs.deleteById("L9")));
}

TEST_F(ReportServicesTest, AnAcceptedDeleteStandsWhenTheBoxCannotBeWritten) {
    session.businessId = std::nullopt;
    server.script("DELETE", "/report-schedule/S1", ScriptedResponse::json(200, Json{{"id", "S1"}}));
    server.script("DELETE", "/report-execution-log/L1", ScriptedResponse::json(200, {}));
    ScopedConsoleCapture console;
    EXPECT_EQ(runCoroutine(schedules.deleteById("S1"))->id, "S1");
    EXPECT_TRUE(runCoroutine(logs.deleteById("L1")));
    // Two deletes, two lines in total: the box failures are reported on the console without
    // changing either result.
    EXPECT_EQ(console.lines().size(), 2);
}

// --- the run-log delete ----------------------------------------------------

TEST_F(ReportServicesTest, ARunLogIsDeletedOnlyOnTheServersWord) {
    putStored(businessBox("report_execution_logs"),
              {Json{{"id", "L1"}}, Json{{"id", "L2"}}, Json{{"id", "L3"}}});
    server.script("DELETE", "/report-execution-log/L1", ScriptedResponse::json(200, {}));
    EXPECT_TRUE(runCoroutine(logs.deleteById("L1")));

    // A refusal throws and keeps L2, unlike the timeout below, which reports false.
    server.script("DELETE", "/report-execution-log/L2",
                  ScriptedResponse::json(404, Json{{"message", "Kayıt yok."}}));
    EXPECT_THROW(runCoroutine(logs.deleteById("L2")), ApiException);

    // Shortened before the hanging request so that the test waits only briefly; the former
    // timeouts apply again when this object goes out of scope.
    ScopedTimeouts quick(Timeouts{.httpRequest = kShortTimeout});
    server.script("DELETE", "/report-execution-log/L3", ScriptedResponse::hang());
    // A timeout leaves the server's decision unknown, so the result is false and L3 stays in the
    // box.
    EXPECT_FALSE(runCoroutine(logs.deleteById("L3")));
    EXPECT_EQ(storedIds(businessBox("report_execution_logs")),
              (std::vector<std::string>{"L2", "L3"}));
}

// --- generation ----------------------------------------------------------

TEST_F(ReportServicesTest, GenerateAsksForTheLowerCaseFormatWithTheFilterFormEncoded) {
    static constexpr char kWorkbook[] = "PK\x03\x04\n\0\xff\xfe binary";
    // The length is passed explicitly because the content has a zero byte inside: built from the
    // pointer alone, the string would stop after five bytes. Subtracting one drops the literal's
    // terminator.
    const std::string file(kWorkbook, sizeof kWorkbook - 1);
    server.script("GET", "/report-service/generate/D1/xlsx",
                  ScriptedResponse::text(200, file, "application/octet-stream"), 2);
    // A filter of spaces counts as no filter, so the target below has no query at all. "XLSX"
    // appears there in lower case.
    const DownloadedFile blank =
        runCoroutine(definitions.generate("D1", "XLSX", QStringLiteral("  ")));
    EXPECT_EQ(server.lastRequest().target, "/report-service/generate/D1/xlsx");
    // The zero byte and 0xff, which is not valid UTF-8, would be lost or altered if the file
    // passed through text handling.
    EXPECT_EQ(blank.readAll(), QByteArray(file.data(), qsizetype(file.size())));

    // The outer spaces are trimmed before encoding, while those inside remain and become plus
    // signs: `"b c"` turns into %22b+c%22. This differs from path ids, where a space is %20.
    runCoroutine(definitions.generate("D1", "XLSX", QStringLiteral(R"( {"a": "b c"} )")));
    EXPECT_EQ(server.lastRequest().target,
              "/report-service/generate/D1/xlsx?filterJson=%7B%22a%22%3A+%22b+c%22%7D");
    EXPECT_EQ(server.lastRequest().header("businessId"), "b1");
}

TEST_F(ReportServicesTest, GenerateRaisesTheServersRefusal) {
    server.script("GET", "/report-service/generate/D1/pdf",
                  ScriptedResponse::json(422, Json{{"message", "Şablon hatalı."}}));
    // Caught by hand because both the status and the message taken from the answer's body are
    // checked.
    try {
        runCoroutine(definitions.generate("D1", "PDF", std::nullopt));
        FAIL() << "expected an ApiException";
    } catch (const ApiException& error) {
        EXPECT_EQ(error.statusCode(), 422);
        EXPECT_EQ(error.message(), u"Şablon hatalı."_qs);
    }
    server.stop();
    // Generation has no box to fall back to, so a missing server is an error here, unlike in the
    // list reads.
    EXPECT_THROW(runCoroutine(definitions.generate("D1", "PDF", std::nullopt)), std::exception);
}

// --- formats ---------------------------------------------------------------

struct FormatRow {
    const char* format;
    const char* glyph;
    QRgb color;
};

class ReportFormatIcons : public ::testing::TestWithParam<FormatRow> {};

TEST_P(ReportFormatIcons, AreLookedUpInUpperCase) {
    const ReportFormatIcon icon = formatIconFor(QString::fromLatin1(GetParam().format));
    // An unknown glyph name gives 0 on this side, which would match an icon that has no glyph. The
    // next check rules out such an empty match.
    EXPECT_EQ(icon.glyph, AppIcons::glyph(QString::fromLatin1(GetParam().glyph)).value_or(0));
    EXPECT_NE(icon.glyph, 0u);
    // The rows give only red, green and blue; QColor ignores the alpha part of a QRgb and makes
    // the colour opaque.
    EXPECT_EQ(icon.color, QColor(GetParam().color));
}

// The mixed spellings show that case does not matter. CSV and the empty format share the generic
// file icon and its colour. There is no name generator, so the cases are numbered.
INSTANTIATE_TEST_SUITE_P(, ReportFormatIcons,
                         ::testing::Values(FormatRow{"pdf", "picture_as_pdf", 0xFF5370},
                                           FormatRow{"XLSX", "table_chart", 0x69FF47},
                                           FormatRow{"Docx", "description", 0x00E5FF},
                                           FormatRow{"PPTX", "slideshow", 0xFF6D00},
                                           FormatRow{"html", "html", 0xFFCB6B},
                                           FormatRow{"CSV", "insert_drive_file", 0x007A8C},
                                           FormatRow{"", "insert_drive_file", 0x007A8C}));

}  // namespace
