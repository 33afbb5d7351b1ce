/*
 * Tests how writes queued offline are replayed to a scripted local server. Commands are put into
 * journal boxes, GlobalSyncService sends them, and the tests compare the requests received, the
 * commands left and the pending count. A delivered command leaves its journal, a rejected one
 * moves to an errors box, and one that met a server error or a timeout stays for a later run.
 * JournalReplay holds the setup and helpers that the parameterised send and discard suites
 * inherit, while the SyncRegistry checks need neither server nor journal. Several tests start a
 * coroutine without awaiting it, so that they can act while its request is in flight.
 */
#include "services/core/global_sync_service.h"

#include <gtest/gtest.h>

#include <QNetworkAccessManager>

#include <optional>

#include "quorv/posix_file_system.h"
#include "services/core/corporation_service.h"
#include "services/core/sync_exception.h"
#include "services/core/sync_registry.h"
#include "services/finance/business_revenue_hour_service.h"
#include "support/gtest_printers.h"
#include "support/offline_fixture.h"
#include "support/run_coroutine.h"
#include "util/boxes/quorv_json.h"

namespace {

// The body is an empty JSON object because these tests steer the replay by status alone. A delay
// keeps the request open long enough for other calls to overlap it.
ScriptedResponse replayAnswer(int status, std::chrono::milliseconds delay = {}) {
    ScriptedResponse answer = ScriptedResponse::json(status, Json::object());
    answer.delay = delay;
    return answer;
}

// Gives one "METHOD target" text per request in the order the server recorded them, so a single
// comparison checks both what was sent and in which order.
std::vector<std::string> replayRequests(const TestAppServer& server) {
    std::vector<std::string> sent;
    for (const RecordedRequest& request : server.requests()) {
        sent.push_back(request.method + " " + request.target);
    }
    return sent;
}

class JournalReplay : public OfflineFixture {
protected:
    // The service is built with the fixture's session before this runs, so signing in has to come
    // before onInit for the service to start with a signed-in session.
    void SetUp() override {
        signIn();
        sync.onInit();
    }

    QString journal(const QString& business = "b1") const {
        return businessBox("sync_journal", business);
    }
    // Lists what is still queued as "ACTION id", for example "UPDATE a2". Comparing the whole list
    // catches a command that wrongly stayed as well as one that wrongly left.
    std::vector<QString> queuedIds(const QString& journalBox) const {
        std::vector<QString> ids;
        for (const auto& command : commands(journalBox)) {
            ids.push_back(command->action() + " " + command->id());
        }
        return ids;
    }
    // Reads the command stored under the key at the moment of the call. Take the reference while
    // the command is still queued, since a run may remove it afterwards.
    QueuedCommandRef refTo(const QString& journalBox, int64_t key) const {
        return {journalBox, key,
                boxes->store().box<LocalCommand>(journalBox.toStdString()).get(key)};
    }
    void replay() { runCoroutine(sync.synchronize()); }

    GlobalSyncService sync{session};
};

// The 500 for a2 neither stops the run nor removes the command: a3 is still sent, and only a2
// remains. The run also refreshes the count by itself, from 3 to 1, with no further call to
// updatePendingCount.
TEST_F(JournalReplay, DeliversPassesOverAndDeliversInKeyOrder) {
    queue(journal(), "Asset", LocalCommand::kCreate, "a1", Json{{"id", "a1"}});
    queue(journal(), "Asset", LocalCommand::kUpdate, "a2", Json{{"id", "a2"}});
    queue(journal(), "Asset", LocalCommand::kDelete, "a3", Json{{"id", "a3"}});
    EXPECT_EQ(sync.pendingCount(), 0);  // counted when asked
    sync.updatePendingCount();
    EXPECT_EQ(sync.pendingCount(), 3);
    server.script("POST", "/asset", replayAnswer(201));
    server.script("PUT", "/asset", replayAnswer(500));
    server.script("DELETE", "/asset/a3", replayAnswer(204));
    replay();
    EXPECT_EQ(replayRequests(server),
              (std::vector<std::string>{"POST /asset", "PUT /asset", "DELETE /asset/a3"}));
    EXPECT_EQ(queuedIds(journal()), std::vector<QString>{"UPDATE a2"});
    EXPECT_EQ(sync.pendingCount(), 1);
    EXPECT_EQ(server.requests()[1].json(), (Json{{"id", "a2"}}));
}

// Commands of one record depend on each other, so a create that fails holds back the later update
// of a1, while a2 is independent and goes out. That makes two requests for three commands in the
// first run.
TEST_F(JournalReplay, LaterCommandsOfAPassedOverRecordWaitForTheNextRun) {
    queue(journal(), "Asset", LocalCommand::kCreate, "a1", Json{{"id", "a1"}});
    queue(journal(), "Asset", LocalCommand::kUpdate, "a1", Json{{"id", "a1"}, {"name", "Fırın"}});
    queue(journal(), "Asset", LocalCommand::kCreate, "a2", Json{{"id", "a2"}});
    server.script("POST", "/asset", replayAnswer(503));
    replay();
    EXPECT_EQ(server.requestCount(), 2u);  // the update of a1 was not sent before its create
    EXPECT_EQ(queuedIds(journal()), (std::vector<QString>{"CREATE a1", "UPDATE a1"}));
    // The scripted 503 served one request only, so this run gets the server's ordinary answers and
    // empties the journal.
    replay();
    EXPECT_TRUE(commands(journal()).empty());
    // The record a1 is at index 1 because a2 reached the server in the first run and a1 only in
    // the second.
    EXPECT_EQ(server.records("/asset")[1]["name"], "Fırın");
}

// A refused connection would meet every further command too, so the run ends there instead of
// trying the other journals. With three journals holding one command each, one attempt and three
// pending commands prove it.
TEST_F(JournalReplay, ARefusedConnectionEndsTheRunAfterOneRequest) {
    queue(userBox("sync_journal"), "Corporation", LocalCommand::kCreate, "c1");
    queue(journal("b1"), "Asset", LocalCommand::kCreate, "a1");
    queue(journal("b2"), "Asset", LocalCommand::kCreate, "a2");
    int attempts = 0;
    // The stopped server cannot record anything, so attempts are counted on the client side, by
    // the finished signal of the network manager that the service sends through.
    QObject::connect(&sync.client().createHttpClientWithTrustedCert(),
                     &QNetworkAccessManager::finished, &sync, [&attempts] { ++attempts; });
    server.stop();
    replay();
    EXPECT_EQ(attempts, 1);
    EXPECT_EQ(sync.pendingCount(), 3);
    EXPECT_EQ(commands(userBox("sync_journal")).size(), 1u);
}

// Unlike a refused connection, a timeout concerns one request: a1 stays queued and the run goes on
// to k1.
TEST_F(JournalReplay, ATimedOutCommandIsPassedOverAndTheRunGoesOn) {
    queue(journal(), "Asset", LocalCommand::kCreate, "a1");
    queue(journal(), "Customer", LocalCommand::kCreate, "k1");
    server.script("POST", "/asset", ScriptedResponse::hang());
    // A request takes the limit in force when it starts: only the hanging one
    // has the short limit (longer than the test takes to see it arrive), the
    // command that must go through the usual one.
    std::optional<ScopedTimeouts> quick(std::in_place,
                                        Timeouts{.httpRequest = std::chrono::seconds(2)});
    auto run = sync.synchronize();
    // The run must have started the hanging request before the short limit is lifted, otherwise
    // that request would take the usual limit. Once the server holds it, the reset affects only
    // the requests that follow.
    ASSERT_TRUE(waitUntil([this] { return server.heldCount() == 1; }));
    quick.reset();
    runCoroutine(std::move(run));
    EXPECT_EQ(queuedIds(journal()), std::vector<QString>{"CREATE a1"});
}

// Statuses 422 and 400 are final: resending the same data would not help, so both commands leave
// the journal. The errors box keeps type, answer text and data under the record id, which is how
// a1 and a2 are looked up below.
TEST_F(JournalReplay, ACommandTheServerRejectsMovesToTheErrorsBox) {
    queue(journal(), "Asset", LocalCommand::kCreate, "a1", Json{{"id", "a1"}, {"name", "Fırın"}});
    queue(journal(), "Asset", LocalCommand::kUpdate, "a2", Json{{"id", "a2"}});
    server.script("POST", "/asset",
                  ScriptedResponse::text(422, R"({"message":"Ad zorunlu"})", "application/json"));
    // The body is Latin-1, where byte E7 is the letter ç. The literal is split after it because a
    // hex escape takes every hex digit that follows, and the next letter, e, is one.
    server.script("PUT", "/asset",
                  ScriptedResponse::text(400,
                                         "ge\xE7"
                                         "ersiz",
                                         "text/plain; charset=ISO-8859-1"));
    replay();
    EXPECT_TRUE(commands(journal()).empty());
    const auto errors = boxes->store().box(businessBox("sync_errors").toStdString());
    // The error is kept as the raw answer text, not as parsed JSON, which is why its quotes appear
    // escaped inside the expected string.
    EXPECT_EQ(QuorvJson::toJson(errors->get("a1")),
              Json::parse(R"({"type":"Asset","error":"{\"message\":\"Ad zorunlu\"}",)"
                          R"("data":{"id":"a1","name":"Fırın"}})"));
    // Matches only if the bytes were decoded by the charset named in the content type; read as
    // UTF-8, the lone E7 byte would not give ç.
    EXPECT_EQ(QuorvJson::toJson(errors->get("a2"))["error"], "geçersiz");
    EXPECT_EQ(sync.pendingCount(), 0);
}

// The move to the errors box must not lose the command: if the box cannot take it, the command
// stays in the journal, and a later run that is rejected again completes the move.
TEST_F(JournalReplay, ARejectedCommandStaysWhileItsErrorsBoxCannotTakeIt) {
    queue(journal(), "Asset", LocalCommand::kCreate, "a1", Json{{"id", "a1"}});
    // Closed first, so that the service has to open the box again and runs into the lock taken
    // below.
    boxes->store().box(businessBox("sync_errors").toStdString())->close();
    // Another process holds the errors box: it cannot be opened again.
    quorv::PosixFileSystem files;
    auto held =
        files.openLocked(folder.filePath(businessBox("sync_errors") + u".quorv"_qs).toStdString());
    server.script("POST", "/asset", replayAnswer(422));
    replay();
    EXPECT_EQ(queuedIds(journal()), std::vector<QString>{"CREATE a1"});

    // Gives the lock back, after which the errors box can be opened.
    held.reset();
    // A scripted answer without a count serves one request, so the second run needs its own 422.
    server.script("POST", "/asset", replayAnswer(422));
    replay();
    EXPECT_TRUE(commands(journal()).empty());
    EXPECT_TRUE(boxes->store().box(businessBox("sync_errors").toStdString())->containsKey("a1"));
}

// One row of the endpoint table: the queued type, action and id, and the path they must give.
struct PathCase {
    // Becomes part of the test name, so it may hold only letters, digits and underscores and must
    // be unique among the rows.
    const char* name;
    const char* entityType;
    const char* action;
    const char* id;
    // Holds nothing when the type has no endpoint.
    std::optional<QString> path;
};

class ReplayPaths : public ::testing::TestWithParam<PathCase> {};

// Looks the path up directly, so a wrong table row shows here by name instead of as a failed
// replay.
TEST_P(ReplayPaths, FollowTheEndpointTable) {
    EXPECT_EQ(SyncRegistry::requestPath(GetParam().entityType, GetParam().action, GetParam().id),
              GetParam().path);
}

// Whether the id goes into the path depends on type and action: a User update gives /users/u1, a
// Corporation update just /corporation. The id "a/../b" must become "a%2F..%2Fb", since a plain
// slash would split it into segments and address another resource.
INSTANTIATE_TEST_SUITE_P(
    SyncRegistry, ReplayPaths,
    ::testing::Values(
        PathCase{"UserUpdateCarriesTheId", "User", "UPDATE", "u1", "/users/u1"},
        PathCase{"UserCreate", "User", "CREATE", "u1", "/users"},
        PathCase{"CorporationUpdateSendsTheRecordToThePath", "Corporation", "UPDATE", "c1",
                 "/corporation"},
        PathCase{"EmployeeDeviceRoleCreateAssigns", "EmployeeDeviceRole", "CREATE", "r1",
                 "/employee-device-role/assign"},
        PathCase{"EmployeeDeviceRoleUpdate", "EmployeeDeviceRole", "UPDATE", "r1",
                 "/employee-device-role"},
        PathCase{"AssetDelete", "Asset", "DELETE", "a1", "/asset/a1"},
        PathCase{"SiteCategory", "Category", "CREATE", "x", "/cms-client-category"},
        PathCase{"SiteParameter", "Parameter", "DELETE", "x", "/cms-client-parameter/x"},
        PathCase{"RevenueHour", "BusinessRevenueHour", "CREATE", "h", "/business-revenue-hour"},
        PathCase{"AnIdIsOneEncodedSegment", "Asset", "DELETE", "a/../b", "/asset/a%2F..%2Fb"},
        PathCase{"UnknownType", "Widget", "CREATE", "w", std::nullopt},
        PathCase{"TypesAreCaseSensitive", "asset", "DELETE", "a1", std::nullopt}),
    [](const auto& param) { return std::string(param.param.name); });

// A queued command whose type is not in the registry cannot be sent and stays in its journal, so a
// type that starts to be journaled belongs in this list too.
TEST(SyncRegistry, HoldsEveryJournaledTypeOfTheSystem) {
    for (const char* type : {"Asset",
                             "AssetFault",
                             "AttendanceLog",
                             "Business",
                             "BusinessRevenueHour",
                             "BusinessRevenueTracking",
                             "BusinessTarget",
                             "Category",
                             "Corporation",
                             "Customer",
                             "Order",
                             "Sale",
                             "Employee",
                             "EmployeeDeviceRole",
                             "EmployeeWorkSchedule",
                             "ExpenseCategory",
                             "Invoice",
                             "InvoiceContact",
                             "InventoryItem",
                             "InventoryRequest",
                             "InventorySupplyRoute",
                             "Parameter",
                             "PdksDevice",
                             "PdksSetting",
                             "Post",
                             "SiteConfig",
                             "User"}) {
        // Streams the type, because a failure inside the loop would otherwise not tell which one
        // is absent.
        EXPECT_TRUE(SyncRegistry::getEndpoint(type)) << type;
    }
}

// The headers come from the command and not from the journal it lies in or from the session of the
// moment. All three commands are in the journal of b1, yet a2 must go out with b2 and c9.
TEST_F(JournalReplay, SendsEachCommandWithItsOwnBusinessAndCorporation) {
    queue(journal(), "Asset", LocalCommand::kCreate, "a1");
    // Written straight into the box to give the command ids that differ from those of its journal.
    boxes->store()
        .box<LocalCommand>(journal().toStdString())
        .add(LocalCommand::create({.id = "a2",
                                   .entityType = "Asset",
                                   .action = "CREATE",
                                   .timestamp = DateTime::now(),
                                   .businessId = "b2",
                                   .corporationId = "c9"}));
    boxes->store()
        .box<LocalCommand>(journal().toStdString())
        .add(LocalCommand::create(
            {.id = "a3", .entityType = "Asset", .action = "CREATE", .timestamp = DateTime::now()}));
    // Sets the business that a3, queued without ids, has to fall back on.
    session.businessId = "b1";
    replay();
    const auto sent = server.requests();
    ASSERT_EQ(sent.size(), 3u);
    EXPECT_EQ(sent[0].header("businessId"), "b1");
    EXPECT_EQ(sent[1].header("businessId"), "b2");
    EXPECT_EQ(sent[1].header("corporationId"), "c9");
    // Without ids of its own a command goes with the session's.
    EXPECT_EQ(sent[2].header("businessId"), "b1");
    EXPECT_EQ(sent[2].header("corporationId"), "c1");
}

// Two runs and a single send overlap on the same three commands. Without coordination a1 could be
// sent three times; the server must see three requests in total.
TEST_F(JournalReplay, OverlappingRunsAndSingleSendsDeliverEachCommandOnce) {
    for (const char* id : {"a1", "a2", "a3"}) {
        queue(journal(), "Asset", LocalCommand::kCreate, id);
    }
    // The count of -1 keeps the answer in place for all three creates, and the 50 ms delay keeps
    // the first request open while the other calls start.
    server.script("POST", "/asset", replayAnswer(201, std::chrono::milliseconds(50)), -1);
    // Taken before the run starts, since the run removes the command from key 0.
    const QueuedCommandRef first = refTo(journal(), 0);
    auto run = sync.synchronize();
    auto joined = sync.synchronize();
    auto single = sync.sendCommand(first);
    runCoroutine(std::move(joined));
    EXPECT_FALSE(runCoroutine(std::move(single)));  // the run had sent it
    runCoroutine(std::move(run));
    EXPECT_EQ(server.requestCount(), 3u);
    EXPECT_TRUE(commands(journal()).empty());
}

// The short write deadline lets post return while its request is still unanswered, leaving the
// create of c7 both queued and in flight. A replay must then skip the create, hold back the later
// update of c7 and still send c8.
TEST_F(JournalReplay, AWriteStillInFlightIsNotSentAgainNorAreLaterWritesOfItsRecord) {
    ScopedTimeouts quick(Timeouts{.entityWrite = kShortDeadline});
    CorporationService corporations;
    // Puts c7 first among the server's records, which is why index 0 is read at the end.
    server.seed("/corporation", {Json{{"id", "c7"}, {"name", "Sunucu"}}});
    server.script("POST", "/corporation",
                  late(ScriptedResponse::json(200, Json{{"id", "c7"}, {"name", "Sunucu"}})));
    runCoroutine(corporations.post(Corporation{.id = "c7", .name = "Yerel"}));
    ASSERT_TRUE(waitUntil([this] { return server.heldCount() == 1; }));
    queue(userBox("sync_journal"), "Corporation", LocalCommand::kUpdate, "c7",
          Json{{"id", "c7"}, {"name", "Yerel 2"}});
    queue(userBox("sync_journal"), "Corporation", LocalCommand::kCreate, "c8", Json{{"id", "c8"}});

    replay();  // while the first request of c7 waits for its answer
    const auto sent = server.requests();
    // The first request is the one made by post, so the replay added only the create of c8.
    ASSERT_EQ(sent.size(), 2u);
    EXPECT_EQ(sent[1].json()["id"], "c8");
    EXPECT_EQ(queuedIds(userBox("sync_journal")), (std::vector<QString>{"CREATE c7", "UPDATE c7"}));

    answerLate();  // its answer drops the create
    EXPECT_EQ(queuedIds(userBox("sync_journal")), std::vector<QString>{"UPDATE c7"});
    replay();
    EXPECT_TRUE(commands(userBox("sync_journal")).empty());
    EXPECT_EQ(server.records("/corporation")[0]["name"], "Yerel 2");
}

// The single send cannot know yet whether the write in flight will succeed, so it waits. When the
// answer arrives the command is done, and the result is false because this call sent nothing
// itself.
TEST_F(JournalReplay, ASingleSendWaitsForTheWriteInFlightAndSendsNothingWhenItArrives) {
    ScopedTimeouts quick(Timeouts{.entityWrite = kShortDeadline});
    CorporationService corporations;
    server.script("POST", "/corporation", late(ScriptedResponse::json(200, Json{{"id", "c7"}})));
    runCoroutine(corporations.post(Corporation{.id = "c7"}));
    auto single = sync.sendCommand(refTo(userBox("sync_journal"), 0));
    answerLate();
    EXPECT_FALSE(runCoroutine(std::move(single)));
    EXPECT_EQ(server.requestCount(), 1u);
    EXPECT_TRUE(commands(userBox("sync_journal")).empty());
}

// A journal key alone does not identify a command. When the answer for c7 arrives, key 0 already
// belongs to c9, and removing by key would drop a write that was never sent.
TEST_F(JournalReplay, ALateAnswerLeavesANewCommandUnderTheSameKeyAlone) {
    ScopedTimeouts quick(Timeouts{.entityWrite = kShortDeadline});
    CorporationService corporations;
    server.script("POST", "/corporation", late(ScriptedResponse::json(200, Json{{"id", "c7"}})));
    runCoroutine(corporations.post(Corporation{.id = "c7"}));
    // The user discards it meanwhile; the emptied journal is compacted and opened again.
    sync.discardCommand(refTo(userBox("sync_journal"), 0));
    boxes->store().box<LocalCommand>(userBox("sync_journal").toStdString()).compact();
    restart();
    // The returned key is the point of the setup: only if key 0 is given out again does the late
    // answer meet a different command there.
    EXPECT_EQ(queue(userBox("sync_journal"), "Corporation", LocalCommand::kCreate, "c9"), 0);
    answerLate();
    EXPECT_EQ(queuedIds(userBox("sync_journal")), std::vector<QString>{"CREATE c9"});
}

// One outcome of sendCommand: true for delivered, false for rejected, or a SyncException when the
// command has to stay queued.
struct SingleSend {
    const char* name;
    const char* entityType;
    int status;
    std::optional<bool> result;  // nothing: a failure with `message`
    const char* message;
    // Expected both as the journal's size and as the pending count afterwards.
    size_t left;
};

class SingleSends : public JournalReplay, public ::testing::WithParamInterface<SingleSend> {};

TEST_P(SingleSends, ReportTheirOutcome) {
    const int64_t key = queue(journal(), GetParam().entityType, LocalCommand::kCreate, "x");
    server.script("POST", "/asset", replayAnswer(GetParam().status));
    sync.updatePendingCount();
    try {
        // A normal return where a failure is expected is caught here too, because no bool equals
        // an empty optional.
        EXPECT_EQ(runCoroutine(sync.sendCommand(refTo(journal(), key))), GetParam().result);
    } catch (const SyncException& error) {
        // Asks whether the optional is empty, not for the bool inside. If the Rejected row threw,
        // its optional would hold false and still count as filled, so the check would fail as it
        // should.
        EXPECT_FALSE(GetParam().result);
        EXPECT_EQ(error.message(), QString::fromUtf8(GetParam().message));
    }
    EXPECT_EQ(commands(journal()).size(), GetParam().left);
    EXPECT_EQ(sync.pendingCount(), int(GetParam().left));
}

// The rows 409 and 422 show that the 4xx range is not treated alike: 422 takes the command out of
// the journal, while 409 leaves it queued and reports a message. Widget never reaches the server,
// so its status 200 plays no part.
INSTANTIATE_TEST_SUITE_P(
    GlobalSyncService, SingleSends,
    ::testing::Values(SingleSend{"Delivered", "Asset", 202, true, "", 0},
                      SingleSend{"Rejected", "Asset", 422, false, "", 0},
                      SingleSend{"ServerError", "Asset", 409, std::nullopt,
                                 "Sunucu hatası (409). Kayıt sırada bekliyor.", 1},
                      SingleSend{"NoEndpoint", "Widget", 200, std::nullopt,
                                 "Bu kayıt türü için sunucu adresi tanımlı değil.", 1}),
    [](const auto& param) { return std::string(param.param.name); });

// The unsendable command comes first on purpose, to show that it does not block what is queued
// behind it.
TEST_F(JournalReplay, ACommandTypeWithoutEndpointStaysAndTheRestGoes) {
    queue(journal(), "Widget", LocalCommand::kCreate, "w1");
    queue(journal(), "Asset", LocalCommand::kCreate, "a1");
    replay();
    EXPECT_EQ(queuedIds(journal()), std::vector<QString>{"CREATE w1"});
}

// Discarding updates the pending count by itself, from two commands to one.
TEST_F(JournalReplay, DiscardingRemovesACommandWithoutARequest) {
    queue(journal(), "Asset", LocalCommand::kCreate, "a1");
    queue(journal(), "Asset", LocalCommand::kCreate, "a2");
    sync.discardCommand(refTo(journal(), 0));
    EXPECT_EQ(queuedIds(journal()), std::vector<QString>{"CREATE a2"});
    EXPECT_EQ(sync.pendingCount(), 1);
    EXPECT_EQ(server.requestCount(), 0u);
}

// A record that only an offline create put into its box goes with that
// create when the create leaves the journal without reaching the server.
struct UndeliveredCreate {
    const char* name;
    // Selects the write made offline: a create posts a new corporation, anything else updates c1.
    const char* action;
    // The step that makes the command leave the journal, either a discard or a run that is
    // rejected. It gets the restarted server so that it can script the answer.
    std::function<void(GlobalSyncService& sync, const QueuedCommandRef& ref, TestAppServer& server)>
        end;
    bool recordStays;
};

class UndeliveredCreates : public JournalReplay,
                           public ::testing::WithParamInterface<UndeliveredCreate> {};

TEST_P(UndeliveredCreates, TakeTheirRecordOutOfTheBox) {
    CorporationService corporations;  // names the box of "Corporation"
    // Stopped before the write, so the write ends up in the journal and the record exists only
    // locally.
    server.stop();
    // The new corporation is posted without an id, so the id checked below was assigned without
    // the server.
    const auto made =
        GetParam().action == std::string(LocalCommand::kCreate)
            ? runCoroutine(corporations.post(Corporation{.passive = false, .name = "Yeni"}))
            : runCoroutine(corporations.put(Corporation{.id = "c1", .name = "Eski"}));
    ASSERT_TRUE(made && made->id);
    const QString box = userBox("corporations");
    ASSERT_TRUE(stored(box, *made->id));
    // Takes the same port, so the address the client already uses leads to the restarted server.
    TestAppServer revived("127.0.0.1", server.port());
    GetParam().end(sync, refTo(userBox("sync_journal"), 0), revived);
    EXPECT_TRUE(commands(userBox("sync_journal")).empty());
    EXPECT_EQ(stored(box, *made->id).has_value(), GetParam().recordStays);
    // With the server gone again, the list has to come from the local box, where a leftover record
    // would show up.
    revived.stop();
    const auto listed = runCoroutine(corporations.grid(RequestGrid{.filters = std::nullopt,
                                                                   .page = 0,
                                                                   .pageSize = 10,
                                                                   .sortField = std::nullopt,
                                                                   .sortOrder = std::nullopt}));
    EXPECT_EQ(listed.size(), GetParam().recordStays ? 1u : 0u) << "never listed offline";
}

// A discarded update keeps its record, since the update did not bring the record into being; only
// an undelivered create takes it along.
INSTANTIATE_TEST_SUITE_P(
    , UndeliveredCreates,
    ::testing::Values(UndeliveredCreate{"Discarded", LocalCommand::kCreate,
                                        [](GlobalSyncService& sync, const QueuedCommandRef& ref,
                                           TestAppServer&) { sync.discardCommand(ref); },
                                        false},
                      UndeliveredCreate{"Rejected", LocalCommand::kCreate,
                                        [](GlobalSyncService& sync, const QueuedCommandRef&,
                                           TestAppServer& revived) {
                                            revived.script("POST", "/corporation",
                                                           ScriptedResponse::json(422, {}));
                                            runCoroutine(sync.synchronize());
                                        },
                                        false},
                      UndeliveredCreate{"AnUpdateDiscarded", LocalCommand::kUpdate,
                                        [](GlobalSyncService& sync, const QueuedCommandRef& ref,
                                           TestAppServer&) { sync.discardCommand(ref); },
                                        true}),
    [](const auto& param) { return std::string(param.param.name); });

// Writes made offline must survive on disk and be sent by a service that never saw them being
// queued.
TEST_F(JournalReplay, NothingQueuedIsLostAcrossARestart) {
    CorporationService corporations;
    BusinessRevenueHourService hours;
    server.stop();
    runCoroutine(corporations.post(Corporation{.id = "c1", .name = "Acme"}));
    auto hour = BusinessRevenueHour::create("b1", "c1");
    hour.hour = 18;
    runCoroutine(hours.post(hour));
    runCoroutine(corporations.deleteById("c1"));

    restart();
    TestAppServer revived("127.0.0.1", server.port());
    // Stands for the service of a newly started application. Its onInit counts what the journals
    // hold, so 3 is known before any run.
    GlobalSyncService afterRestart(session);
    afterRestart.onInit();
    EXPECT_EQ(afterRestart.pendingCount(), 3);
    runCoroutine(afterRestart.synchronize());
    EXPECT_EQ(afterRestart.pendingCount(), 0);
    std::vector<std::string> sent;
    for (const RecordedRequest& request : revived.requests()) {
        sent.push_back(request.method + " " + request.path);
    }
    // The hour was written between the two corporation writes but goes last: key order holds
    // within a journal, not across journals.
    EXPECT_EQ(sent, (std::vector<std::string>{"POST /corporation", "DELETE /corporation/c1",
                                              "POST /business-revenue-hour"}));
    EXPECT_EQ(revived.records("/business-revenue-hour")[0]["hour"], 18);
}

}  // namespace
