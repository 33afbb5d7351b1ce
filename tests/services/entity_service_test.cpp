/*
 * Exercises the shared pattern of the entity services through concrete members, against a test
 * server and real local boxes. Reads go to the server first, copy its answer into the box and fall
 * back to that box when no usable answer comes. Writes that get no answer in time are applied to
 * the box and queued in a journal; a late success then takes the command out again, while a
 * refusal is raised and changes nothing locally. The tests sign in first, because box and journal
 * names depend on the session, and check three places after a call: the result, the box and the
 * journal.
 */
#include "services/core/entity_service.h"

#include <gtest/gtest.h>

#include "services/core/business_service.h"
#include "services/core/corporation_service.h"
#include "services/finance/business_revenue_hour_service.h"
#include "support/gtest_printers.h"
#include "support/offline_fixture.h"
#include "support/run_coroutine.h"
#include "util/clock.h"
#include "util/console.h"
#include "util/http/api_exception.h"
#include "util/http/network_exception.h"

namespace {

Json corporationJson(const char* id, const char* name) {
    return Json{{"id", id}, {"name", name}, {"passive", false}};
}

// Asks for the first page, counted from zero, by ascending name. The default of 10 exceeds the
// number of records in these tests, so paging shows only where a smaller size is given.
RequestGrid byName(int64_t pageSize = 10) {
    return {.filters = std::vector<FilterParam>{},
            .page = 0,
            .pageSize = pageSize,
            .sortField = "name",
            .sortOrder = 1};
}

// A nameless record shows up as "?", keeping its place in the order under test.
std::vector<QString> namesOf(const std::vector<Corporation>& corporations) {
    std::vector<QString> names;
    for (const Corporation& corporation : corporations) {
        names.push_back(corporation.name.value_or("?"));
    }
    return names;
}

class EntityServices : public OfflineFixture {
protected:
    void SetUp() override { signIn(); }

    QString corporationsBox() const { return userBox("corporations"); }
    QString userJournal() const { return userBox("sync_journal"); }

    // Built with the fixture, before SetUp signs in, so the service cannot take the user from its
    // constructor and has to look the box up at each call.
    CorporationService corporations;
};

TEST_F(EntityServices, AGridAnswerIsBoxedAndReturnedInTheServersOrder) {
    // This older record is absent from the server's answer and still in the box afterwards: a grid
    // answer is merged in and does not replace the box.
    putStored(corporationsBox(), {corporationJson("c0", "Eski")});
    // Zeta stands before Alfa although the request sorts by name. The caller must get this order
    // back, which shows that a server answer is not sorted again.
    server.script("POST", "/corporation/grid",
                  ScriptedResponse::json(
                      200, Json::array({corporationJson("c2", "Zeta"), Json{{"name", "Kimliksiz"}},
                                        corporationJson("c1", "Alfa")})));
    const GridAnswer<Corporation> answer = runCoroutine(corporations.gridAnswer(byName()));
    EXPECT_TRUE(answer.fromServer);
    EXPECT_EQ(namesOf(answer.records), (std::vector<QString>{"Zeta", "Kimliksiz", "Alfa"}));
    // The row without an id is not boxed; the answer is not dropped for it.
    EXPECT_EQ(storedIds(corporationsBox()), (std::vector<std::string>{"c0", "c1", "c2"}));
    // The empty filter list and the page number zero are sent explicitly and not left out.
    EXPECT_EQ(
        server.lastRequest().json(),
        Json::parse(R"({"filters":[],"page":0,"pageSize":10,"sortField":"name","sortOrder":1})"));
}

TEST_F(EntityServices, WithoutAServerAnswerTheGridComesFromTheBoxFilteredSortedAndPaged) {
    server.seed("/corporation", {corporationJson("c1", "Beta"), corporationJson("c2", "Alfa"),
                                 corporationJson("c3", "Gama")});
    // This call fills the box. The record seeded next is never fetched, so it would appear in the
    // answers below only if they came from the server.
    runCoroutine(corporations.grid(byName()));
    server.seed("/corporation", {corporationJson("c4", "Yeni")});

    server.script("POST", "/corporation/grid", ScriptedResponse::json(500, {}));
    // By name the box holds Alfa, Beta, Gama. With a size of 2, page 0 is Alfa and Beta, and page
    // 1, asked for below, is the remaining Gama.
    const GridAnswer<Corporation> local = runCoroutine(corporations.gridAnswer(byName(2)));
    EXPECT_FALSE(local.fromServer);
    EXPECT_EQ(namesOf(local.records), (std::vector<QString>{"Alfa", "Beta"}));

    server.stop();
    RequestGrid second = byName(2);
    second.page = 1;
    EXPECT_EQ(namesOf(runCoroutine(corporations.grid(second))), std::vector<QString>{"Gama"});
}

// One grid answer, the paging it was asked with, and whether it may pass for the whole list.
struct Completeness {
    const char* name;
    bool fromServer;
    size_t rows;
    std::optional<int64_t> page;
    std::optional<int64_t> pageSize;
    bool complete;
};

class GridCompleteness : public ::testing::TestWithParam<Completeness> {};

// Only a whole list may make the boxes of missing businesses go.
TEST_P(GridCompleteness, IsAServersFirstPageShorterThanItsSize) {
    const Completeness& row = GetParam();
    // Only the number of records counts here, so null values will do as rows.
    GridAnswer<Json> answer{std::vector<Json>(row.rows), row.fromServer};
    RequestGrid grid;
    grid.page = row.page;
    grid.pageSize = row.pageSize;
    EXPECT_EQ(answer.isComplete(grid), row.complete);
}

// Three rows against a size of 100 leave no room for more, so the list is whole; exactly 100 may
// have a next page. An unset page counts as the first, while page 1 lacks the rows before it.
// Without a size there is nothing to measure against, and rows from the box prove nothing about
// the server.
INSTANTIATE_TEST_SUITE_P(
    EntityService, GridCompleteness,
    ::testing::Values(Completeness{"ShorterServerPage", true, 3, 0, 100, true},
                      Completeness{"EmptyServerPage", true, 0, std::nullopt, 100, true},
                      Completeness{"FullServerPage", true, 100, 0, 100, false},
                      Completeness{"LaterPage", true, 3, 1, 100, false},
                      Completeness{"NoPageSize", true, 3, 0, std::nullopt, false},
                      Completeness{"FromTheBox", false, 3, 0, 100, false}),
    [](const auto& param) { return std::string(param.param.name); });

TEST_F(EntityServices, TheBusinessServiceWritesAFailedGridRequestToTheConsole) {
    BusinessService businesses;
    ScopedConsoleCapture console;
    server.script("POST", "/business/grid", ScriptedResponse::json(503, {}));
    runCoroutine(businesses.grid(byName()));
    EXPECT_TRUE(console.lines().isEmpty());  // an answer, if not a good one
    server.stop();
    runCoroutine(businesses.grid(byName()));
    // Ends the test if there is no line, since first() needs one. The count also shows that the
    // earlier 503 added nothing.
    ASSERT_EQ(console.lines().size(), 1);
    EXPECT_FALSE(console.lines().first().isEmpty());
}

TEST_F(EntityServices, GridOrThrowRaisesEveryFailureWithoutTheBox) {
    BusinessService businesses;
    // A fallback to the box would return this record, so the exceptions below show that the box
    // was not asked.
    putStored(userBox("businesses"), {Json{{"id", "b9"}, {"name", "Kutudaki"}}});
    server.script("POST", "/business/grid", ScriptedResponse::json(403, {}));
    try {
        runCoroutine(businesses.gridOrThrow(byName()));
        ADD_FAILURE() << "expected an ApiException";
    } catch (const ApiException& error) {
        EXPECT_EQ(error.statusCode(), 403);
    }
    server.seed("/business", {Json{{"id", "b1"}, {"name", "Merkez"}}});
    EXPECT_EQ(runCoroutine(businesses.gridOrThrow(byName())).size(), 1u);
    // Only the fallback is missing from this call: a successful answer is still copied into the
    // box.
    EXPECT_TRUE(stored(userBox("businesses"), "b1"));
    server.stop();
    EXPECT_THROW(runCoroutine(businesses.gridOrThrow(byName())), NetworkException);
}

TEST_F(EntityServices, GetByIdBoxesTheServersRecordAndForgetsOneThatIsGone) {
    server.seed("/corporation", {corporationJson("c1", "Alfa")});
    EXPECT_EQ(runCoroutine(corporations.getById("c1"))->name, "Alfa");
    ASSERT_TRUE(stored(corporationsBox(), "c1"));

    // A 500 says nothing about whether the record exists, so the boxed copy stands in. The 404
    // further down does say so and removes the copy.
    server.script("GET", "/corporation/c1", ScriptedResponse::json(500, {}));
    EXPECT_EQ(runCoroutine(corporations.getById("c1"))->name, "Alfa");  // the boxed copy

    server.script("GET", "/corporation/c1", ScriptedResponse::json(404, {}));
    EXPECT_EQ(runCoroutine(corporations.getById("c1")), std::nullopt);
    EXPECT_FALSE(stored(corporationsBox(), "c1"));
    server.stop();
    // With the copy forgotten there is nothing to fall back on, and the call gives nullopt without
    // throwing.
    EXPECT_EQ(runCoroutine(corporations.getById("c1")), std::nullopt);
}

TEST_F(EntityServices, ACreateAnsweredLateIsJournaledThenReplacedByTheServersRecord) {
    // The held answer outlasts this deadline, so post returns with the sent record under an id
    // made on the client.
    ScopedTimeouts quick(Timeouts{.entityWrite = kShortDeadline});
    server.script("POST", "/corporation",
                  late(ScriptedResponse::json(200, corporationJson("srv-1", "Acme (sunucu)"))));
    const auto saved = runCoroutine(corporations.post(Corporation{.name = "Acme"}));
    ASSERT_TRUE(saved && saved->id);
    const QString clientId = *saved->id;
    EXPECT_EQ(saved->name, "Acme");
    const auto queued = commands(userJournal());
    ASSERT_EQ(queued.size(), 1u);
    // Command, boxed record and returned record share the client's id, which ties the late answer
    // to what was stored in the meantime.
    EXPECT_EQ(queued[0]->id(), clientId);
    EXPECT_EQ(queued[0]->action(), "CREATE");
    EXPECT_EQ(queued[0]->data()["name"], "Acme");
    EXPECT_TRUE(stored(corporationsBox(), clientId));

    answerLate();
    // The late success clears the command, or the replay would create the record a second time.
    // The copy under the client's id goes as well, otherwise the box would list Acme twice, once
    // under each id.
    EXPECT_TRUE(commands(userJournal()).empty());
    EXPECT_EQ(storedIds(corporationsBox()), std::vector<std::string>{"srv-1"});
    EXPECT_EQ((*stored(corporationsBox(), "srv-1"))["name"], "Acme (sunucu)");
}

TEST_F(EntityServices, ALateAnswerOtherThanSuccessLeavesTheCommandForTheReplay) {
    ScopedTimeouts quick(Timeouts{.entityWrite = kShortDeadline});
    // The late 500 does not confirm the write, so its command has to survive until a replay
    // succeeds.
    server.script("PUT", "/corporation", late(ScriptedResponse::json(500, {})));
    runCoroutine(corporations.put(Corporation{.id = "c1", .name = "Acme"}));
    answerLate();
    ASSERT_EQ(commands(userJournal()).size(), 1u);
    EXPECT_EQ(commands(userJournal())[0]->action(), "UPDATE");
}

// A write whose success arrives after the deadline, and what the box holds for c1 once it has been
// taken in.
struct LateSuccess {
    const char* name;
    const char* action;
    std::optional<const char*> boxedName;  // nothing: the record left the box
};

class LateSuccesses : public EntityServices, public ::testing::WithParamInterface<LateSuccess> {};

TEST_P(LateSuccesses, TakeTheirCommandOutOfTheJournal) {
    const LateSuccess& row = GetParam();
    ScopedTimeouts quick(Timeouts{.entityWrite = kShortDeadline});
    putStored(corporationsBox(), {corporationJson("c1", "Alfa")});
    const ScriptedResponse answer =
        late(ScriptedResponse::json(200, corporationJson("c1", "Alfa (sunucu)")));
    // One side is made a std::string so that the texts are compared and not two pointers.
    if (row.action == std::string(LocalCommand::kUpdate)) {
        server.script("PUT", "/corporation", answer);
        runCoroutine(corporations.put(Corporation{.id = "c1", .name = "Alfa 2"}));
    } else {
        server.script("DELETE", "/corporation/c1", answer);
        runCoroutine(corporations.deleteById("c1"));
    }
    // Checked before the answer is let through; without a command here, the empty journal below
    // would prove nothing.
    ASSERT_EQ(commands(userJournal()).size(), 1u);
    EXPECT_EQ(commands(userJournal())[0]->action(), row.action);

    answerLate();
    EXPECT_TRUE(commands(userJournal()).empty());
    const std::optional<Json> boxed = stored(corporationsBox(), "c1");
    // Ends the test on a mismatch, as the name below is read through row.boxedName.
    ASSERT_EQ(boxed.has_value(), row.boxedName.has_value());
    if (boxed) {
        EXPECT_EQ((*boxed)["name"], *row.boxedName);
    }
}

// The update ends with the server's name and not with "Alfa 2", which was sent. After the delete
// the record stays out of the box, although the late answer contains it.
INSTANTIATE_TEST_SUITE_P(
    EntityService, LateSuccesses,
    ::testing::Values(LateSuccess{"Update", LocalCommand::kUpdate, "Alfa (sunucu)"},
                      LateSuccess{"Delete", LocalCommand::kDelete, std::nullopt}),
    [](const auto& param) { return std::string(param.param.name); });

// A 422 body and the message the caller must see for it.
struct RefusedWrite {
    const char* name;
    Json body;
    const char* message;
};

class RefusedWrites : public EntityServices, public ::testing::WithParamInterface<RefusedWrite> {};

TEST_P(RefusedWrites, RaiseTheServersMessageAndChangeNothing) {
    putStored(corporationsBox(), {corporationJson("c1", "Alfa")});
    // Post and put share this path, while the delete has the id in its own and needs a separate
    // script.
    server.script("*", "/corporation", ScriptedResponse::json(422, GetParam().body), -1);
    server.script("DELETE", "/corporation/c1", ScriptedResponse::json(422, GetParam().body));
    // Uses ADD_FAILURE, which does not end the test, so one write that slips through still leaves
    // the other two to be checked.
    const auto expectRefused = [&](auto task) {
        try {
            runCoroutine(std::move(task));
            ADD_FAILURE() << "expected an ApiException";
        } catch (const ApiException& error) {
            EXPECT_EQ(error.statusCode(), 422);
            EXPECT_EQ(error.message(), QString::fromUtf8(GetParam().message));
        }
    };
    expectRefused(corporations.post(Corporation{.name = "Yeni"}));
    expectRefused(corporations.put(Corporation{.id = "c1", .name = "Beta"}));
    expectRefused(corporations.deleteById("c1"));
    // A refusal is an answer, so the write must not be queued: sending it again would be refused
    // again. The box is not touched before the outcome is known, and c1 keeps its name.
    EXPECT_TRUE(commands(userJournal()).empty());
    EXPECT_EQ(storedIds(corporationsBox()), std::vector<std::string>{"c1"});
    EXPECT_EQ((*stored(corporationsBox(), "c1"))["name"], "Alfa");
}

// The server's own message wins; a body without one gives the general text for the status.
INSTANTIATE_TEST_SUITE_P(
    EntityService, RefusedWrites,
    ::testing::Values(RefusedWrite{"WithTheServersMessage", Json{{"message", "Ad zorunlu"}},
                                   "Ad zorunlu"},
                      RefusedWrite{"WithTheStatusMessage", Json::object(),
                                   "Veri doğrulama hatası. Lütfen alanları kontrol edin."}),
    [](const auto& param) { return std::string(param.param.name); });

TEST_F(EntityServices, OfflineWritesAreJournaledAppliedAndShownByAnOfflineGrid) {
    // A fixed time lets the stamps and the command's timestamp be compared for equality.
    ManualClock clock(1'710'495'005'000'000);
    ScopedClock useClock(clock);
    putStored(corporationsBox(), {corporationJson("c1", "Alfa"), corporationJson("c2", "Beta")});
    server.stop();

    const auto created =
        runCoroutine(corporations.post(Corporation{.passive = false, .name = "Gama"}));
    ASSERT_TRUE(created && created->id);
    // The length of a UUID written with hyphens; offline the client has to make the id itself.
    EXPECT_EQ(created->id->size(), 36);
    const auto updated = runCoroutine(corporations.put(Corporation{.id = "c1", .name = "Alfa 2"}));
    // The put returns the stamped copy, and the queued data below carries the same stamp.
    EXPECT_EQ(updated->updatedBy, "ayse");
    EXPECT_EQ(updated->updateTime, DateTime::now());
    // With no server to answer, the deleted record is returned from the box.
    EXPECT_EQ(runCoroutine(corporations.deleteById("c2"))->name, "Beta");

    // The commands stand in the order of the calls, which a replay needs so that later writes
    // build on earlier ones.
    const auto queued = commands(userJournal());
    ASSERT_EQ(queued.size(), 3u);
    EXPECT_EQ(queued[0]->action(), "CREATE");
    EXPECT_EQ(queued[0]->id(), *created->id);
    EXPECT_EQ(queued[0]->entityType(), "Corporation");
    // Both ids come from the session, as the new corporation was given neither.
    EXPECT_EQ(queued[0]->businessId(), "b1");
    EXPECT_EQ(queued[0]->corporationId(), "c1");
    EXPECT_EQ(queued[0]->timestamp(), DateTime::now());
    EXPECT_EQ(queued[1]->action(), "UPDATE");
    EXPECT_EQ(queued[1]->data()["updatedBy"], "ayse");
    EXPECT_EQ(queued[2]->action(), "DELETE");
    // A delete queues the whole record as it was in the box, not just its id.
    EXPECT_EQ(queued[2]->data()["name"], "Beta");

    // The offline grid shows all three writes: c1 renamed, Beta gone and Gama added, sorted by
    // name.
    EXPECT_EQ(namesOf(runCoroutine(corporations.grid(byName()))),
              (std::vector<QString>{"Alfa 2", "Gama"}));
}

TEST_F(EntityServices, AnOfflineDeleteOfARecordNotInTheBoxJournalsNothing) {
    server.stop();
    // Without a boxed copy there is no record to queue, so the delete ends quietly with nullopt;
    // an empty id ends the same way.
    EXPECT_EQ(runCoroutine(corporations.deleteById("c9")), std::nullopt);
    EXPECT_EQ(runCoroutine(corporations.deleteById("")), std::nullopt);
    EXPECT_TRUE(commands(userJournal()).empty());
}

// The status decides the removal and the body only the result, so an empty body gives nullopt
// although the delete went through.
TEST_F(EntityServices, ADeleteAnsweredWithAnEmptyBodyRemovesTheRecordAndReturnsNothing) {
    putStored(corporationsBox(), {corporationJson("c1", "Alfa")});
    server.script("DELETE", "/corporation/c1", ScriptedResponse::text(200, ""));
    EXPECT_EQ(runCoroutine(corporations.deleteById("c1")), std::nullopt);
    EXPECT_FALSE(stored(corporationsBox(), "c1"));
    EXPECT_TRUE(commands(userJournal()).empty());
}

TEST_F(EntityServices, ASuccessWhoseBodyCannotBeReadIsNotSentAgain) {
    // The server's own answer (JSON by its type), only not a record.
    server.script("POST", "/corporation",
                  ScriptedResponse::text(200, "<html>ok</html>", "application/json"));
    // The status says the record was saved, so queuing it would send it twice. As the body yields
    // no record, the one sent is returned and boxed under its own id.
    const auto saved = runCoroutine(corporations.post(Corporation{.id = "c5", .name = "Delta"}));
    EXPECT_EQ(saved->name, "Delta");
    EXPECT_TRUE(commands(userJournal()).empty());
    ASSERT_TRUE(stored(corporationsBox(), "c5"));
    EXPECT_EQ((*stored(corporationsBox(), "c5"))["name"], "Delta");
}

TEST_F(EntityServices, BusinessScopedRecordsGoToTheSelectedBusinessAtTheTimeOfTheCall) {
    BusinessRevenueHourService hours;
    server.stop();
    // Set after the service was built: the box and the journal are chosen by the business selected
    // when the write is made.
    session.businessId = "b2";
    // The record itself names b1 and still goes to b2's journal and box, so it is the selection
    // that counts and not the record's own field.
    auto hour = BusinessRevenueHour::create("b1", "c1");
    hour.hour = 9;
    runCoroutine(hours.post(hour));
    EXPECT_EQ(commands(businessBox("sync_journal", "b2")).size(), 1u);
    EXPECT_EQ(commands(businessBox("sync_journal", "b2"))[0]->businessId(), "b2");
    EXPECT_EQ((*stored(businessBox("business_revenue_hours", "b2"), *hour.id))["hour"], 9);
    // Nothing may land in the other business's journal, or it would be replayed on that one's
    // behalf.
    EXPECT_TRUE(commands(businessBox("sync_journal", "b1")).empty());

    // With no business selected the write throws instead of falling back to some other box.
    session.businessId.reset();  // the unscoped name is no open box
    EXPECT_THROW(runCoroutine(hours.post(hour)), quorv::QuorvError);
}

}  // namespace
