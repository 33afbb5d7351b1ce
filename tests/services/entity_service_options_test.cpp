// What the descriptor's options change in the family's pattern, each against
// the test server with real boxes; the defaults are the pattern itself
// (entity_service_test.cpp).

#include "services/core/entity_service.h"

#include <gtest/gtest.h>

#include "models/core/corporation.h"
#include "services/core/writes_in_flight.h"
#include "support/gtest_printers.h"
#include "support/offline_fixture.h"
#include "support/run_coroutine.h"
#include "util/clock.h"
#include "util/http/api_exception.h"
#include "util/http/network_exception.h"

namespace {

Json optionsRow(const char* id, const char* name) {
    return Json{{"id", id}, {"name", name}, {"passive", false}};
}

// Fills in the four fields that tie the service to its path and box, overwriting whatever the
// caller put there. A test therefore names only the option it is about, and all services here
// share one box.
EntityDescriptor optionsDescriptor(EntityDescriptor options = {}) {
    options.path = QStringLiteral("/corporation");
    options.boxName = QStringLiteral("corporations");
    options.scope = BoxScope::User;
    options.entityType = QStringLiteral("Corporation");
    return options;
}

class EntityServiceOptions : public OfflineFixture {
protected:
    void SetUp() override { signIn(); }

    QString box() const { return userBox("corporations"); }
    QString journal() const { return userBox("sync_journal"); }
};

TEST_F(EntityServiceOptions, AnOnlineOnlyServiceNeverTouchesTheBoxOrTheJournal) {
    EntityService<Corporation> service(optionsDescriptor({.onlineOnly = true}));
    // One record is only in the box and the other only on the server, so each result shows where
    // it came from.
    putStored(box(), {optionsRow("c1", "Kutudaki")});
    server.seed("/corporation", {optionsRow("c2", "Sunucudaki")});

    const auto listed = runCoroutine(service.gridAnswer(RequestGrid::activeByName(10)));
    EXPECT_TRUE(listed.fromServer);
    ASSERT_EQ(listed.records.size(), 1u);
    EXPECT_EQ(listed.records[0].name, "Sunucudaki");
    // A successful answer is handed on without being copied into the box.
    EXPECT_FALSE(stored(box(), "c2"));

    // With no box to fall back on, a 503 reaches the caller as an exception. A 404 for a single
    // record is still an ordinary "no such record" and gives nullopt.
    server.script("POST", "/corporation/grid", ScriptedResponse::json(503, {}));
    EXPECT_THROW(runCoroutine(service.grid(RequestGrid::activeByName(10))), ApiException);
    server.script("GET", "/corporation/c2", ScriptedResponse::json(404, {}));
    EXPECT_EQ(runCoroutine(service.getById("c2")), std::nullopt);

    server.stop();
    EXPECT_THROW(runCoroutine(service.grid(RequestGrid::activeByName(10))), NetworkException);
    // Asks for c1 on purpose: the box holds it, and the call must throw all the same.
    EXPECT_THROW(runCoroutine(service.getById("c1")), NetworkException);
    EXPECT_THROW(runCoroutine(service.post(Corporation{.name = "Yeni"})), NetworkException);
    EXPECT_THROW(runCoroutine(service.put(Corporation{.id = "c1", .name = "Yeni"})),
                 NetworkException);
    EXPECT_THROW(runCoroutine(service.deleteById("c1")), NetworkException);
    EXPECT_TRUE(commands(journal()).empty());
    // The failed put and delete were aimed at c1, so its unchanged name shows that neither was
    // applied locally.
    EXPECT_EQ(storedIds(box()), std::vector<std::string>{"c1"});
    EXPECT_EQ((*stored(box(), "c1"))["name"], "Kutudaki");
}

TEST_F(EntityServiceOptions, AnOnlineOnlyWriteWaitsForTheServerPastTheShortDeadline) {
    // With no time allowed, a write that kept to this deadline would give up at once; only one
    // that ignores it can return srv-1.
    ScopedTimeouts quick(Timeouts{.entityWrite = std::chrono::milliseconds(0)});
    EntityService<Corporation> service(optionsDescriptor({.onlineOnly = true}));
    server.script("POST", "/corporation",
                  late(ScriptedResponse::json(200, optionsRow("srv-1", "Acme"))));
    // The write gets under way before runCoroutine is called on it. The request has to be held by
    // the server before releaseHeld, or there would be no answer to release.
    auto saving = service.post(Corporation{.name = "Acme"});
    ASSERT_TRUE(waitUntil([this] { return server.heldCount() == 1; }));
    server.releaseHeld();
    EXPECT_EQ(runCoroutine(std::move(saving))->id, "srv-1");
    EXPECT_TRUE(commands(journal()).empty());
    EXPECT_FALSE(stored(box(), "srv-1"));
}

// What a 404 for a boxed record leads to under one rule: the answer given to the caller and the
// fate of the boxed copy.
struct MissingRecordCase {
    const char* name;
    MissingRecord rule;
    std::optional<const char*> answer;  // nothing: no record
    bool keptInBox;
};

class MissingRecords : public EntityServiceOptions,
                       public ::testing::WithParamInterface<MissingRecordCase> {};

TEST_P(MissingRecords, FollowTheDescriptorsRule) {
    const MissingRecordCase& row = GetParam();
    EntityService<Corporation> service(optionsDescriptor({.onMissingRecord = row.rule}));
    putStored(box(), {optionsRow("c1", "Kutudaki")});
    server.script("GET", "/corporation/c1", ScriptedResponse::json(404, {}));
    const std::optional<Corporation> found = runCoroutine(service.getById("c1"));
    // Stops the test on a mismatch, because the comparison below dereferences row.answer whenever
    // a record was found.
    ASSERT_EQ(found.has_value(), row.answer.has_value());
    if (found) {
        EXPECT_EQ(found->name, *row.answer);
    }
    EXPECT_EQ(stored(box(), "c1").has_value(), row.keptInBox);
}

// Forget takes the 404 as final and drops the boxed copy too; FromBox answers with that copy and
// keeps it.
INSTANTIATE_TEST_SUITE_P(
    EntityService, MissingRecords,
    ::testing::Values(MissingRecordCase{"Forget", MissingRecord::Forget, std::nullopt, false},
                      MissingRecordCase{"FromBox", MissingRecord::FromBox, "Kutudaki", true}),
    [](const auto& param) { return std::string(param.param.name); });

TEST_F(EntityServiceOptions, ALateAnswerWithReconcileOffChangesNothing) {
    // The held answers outlast this deadline, so both writes return to the caller before the
    // server has replied.
    ScopedTimeouts quick(Timeouts{.entityWrite = kShortDeadline});
    EntityService<Corporation> service(optionsDescriptor({.reconcilesLateWrites = false}));
    putStored(box(), {optionsRow("c1", "Alfa")});
    // The answer carries a different name from the one sent, so applying it would show in the box.
    server.script("PUT", "/corporation",
                  late(ScriptedResponse::json(200, optionsRow("c1", "Alfa (sunucu)"))));
    server.script("DELETE", "/corporation/c1",
                  late(ScriptedResponse::json(200, optionsRow("c1", "Alfa (sunucu)"))));
    runCoroutine(service.put(Corporation{.id = "c1", .name = "Alfa 2"}));
    EXPECT_EQ(WritesInFlight::instance().size(), 1u);  // the replay still waits for it
    // The late success leaves the command queued and the box at "Alfa 2". With reconciling off,
    // removing the command is left to the replay.
    answerLate();
    ASSERT_EQ(commands(journal()).size(), 1u);
    EXPECT_EQ((*stored(box(), "c1"))["name"], "Alfa 2");

    runCoroutine(service.deleteById("c1"));
    answerLate();
    // The update's command is still there beside the delete's, and the record is gone from the
    // box.
    EXPECT_EQ(commands(journal()).size(), 2u);
    EXPECT_FALSE(stored(box(), "c1"));
}

TEST_F(EntityServiceOptions, WaitingForTheRequestJournalsOnlyWhatFailed) {
    // The deadline is zero, yet the write below is not journaled while its request is held: this
    // mode waits for the request's outcome and not for the clock.
    ScopedTimeouts quick(Timeouts{.entityWrite = std::chrono::milliseconds(0)});
    EntityService<Corporation> service(optionsDescriptor({.writeWait = WriteWait::Request}));
    server.script("POST", "/corporation",
                  late(ScriptedResponse::json(200, optionsRow("srv-1", "Acme (sunucu)"))));
    auto saving = service.post(Corporation{.name = "Acme"});
    ASSERT_TRUE(waitUntil([this] { return server.heldCount() == 1; }));
    // Checked while the answer is still held; a write bound to the deadline would already have
    // queued a command by now.
    EXPECT_TRUE(commands(journal()).empty());
    server.releaseHeld();
    EXPECT_EQ(runCoroutine(std::move(saving))->name, "Acme (sunucu)");
    EXPECT_TRUE(commands(journal()).empty());
    EXPECT_TRUE(stored(box(), "srv-1"));

    server.stop();
    // A request that fails outright is what leads to a command. It bears the id of the record
    // returned to the caller, so the two can be matched later.
    const auto offline = runCoroutine(service.post(Corporation{.name = "Çevrimdışı"}));
    ASSERT_EQ(commands(journal()).size(), 1u);
    EXPECT_EQ(commands(journal())[0]->id(), *offline->id);
    // The request is over by the time the command is queued, so no write is left for a replay to
    // wait on.
    EXPECT_TRUE(WritesInFlight::instance().isEmpty());
}

// Of five boxed records the request without a size gets the descriptor's 3. The request that asks
// for 4 gets 4, so the option is a default and not an upper limit.
TEST_F(EntityServiceOptions, TheOfflinePageSizeAppliesWhenTheRequestSetsNone) {
    EntityService<Corporation> service(optionsDescriptor({.offlinePageSize = 3}));
    std::vector<Json> records;
    for (const char* id : {"c1", "c2", "c3", "c4", "c5"}) {
        records.push_back(optionsRow(id, id));
    }
    putStored(box(), records);
    server.stop();
    RequestGrid unsized;
    EXPECT_EQ(runCoroutine(service.grid(unsized)).size(), 3u);
    RequestGrid sized;
    sized.pageSize = 4;
    EXPECT_EQ(runCoroutine(service.grid(sized)).size(), 4u);
}

TEST_F(EntityServiceOptions, CreatesAreStampedOnlyWhenTheDescriptorSaysSo) {
    // The time stands still, so the stamp can be compared for equality with DateTime::now()
    // further down.
    ManualClock clock(1'710'495'005'000'000);
    ScopedClock useClock(clock);
    server.stop();
    EntityService<Corporation> plain(optionsDescriptor());
    EntityService<Corporation> stamping(optionsDescriptor({.stampsCreates = true}));
    // Both creates go to the same journal, the plain one first, which is why the stamped command
    // is looked up at index 1 below.
    const auto unstamped = runCoroutine(plain.post(Corporation{.name = "Alfa"}));
    EXPECT_EQ(unstamped->updatedBy, std::nullopt);
    const auto stamped = runCoroutine(stamping.post(Corporation{.name = "Beta"}));
    EXPECT_EQ(stamped->updatedBy, "ayse");
    EXPECT_EQ(stamped->updateTime, DateTime::now());
    // The stamp is in the queued data as well as in the returned record, so the replay sends it.
    EXPECT_EQ(commands(journal())[1]->data()["updatedBy"], "ayse");
}

TEST_F(EntityServiceOptions, AKeepSentUpdateBoxesWhatWasSentNotTheAnswer) {
    // The sent and the answered names differ, so both the returned record and the box show which
    // one was used. Having an answer still matters: nothing is journaled.
    EntityService<Corporation> service(optionsDescriptor({.updatePlan = WritePlanName::KeepSent}));
    server.script("PUT", "/corporation",
                  ScriptedResponse::json(200, optionsRow("c1", "Sunucunun")));
    const auto saved = runCoroutine(service.put(Corporation{.id = "c1", .name = "Gönderilen"}));
    EXPECT_EQ(saved->name, "Gönderilen");
    EXPECT_EQ((*stored(box(), "c1"))["name"], "Gönderilen");
    EXPECT_TRUE(commands(journal()).empty());

    // Creates keep the standard plan: the answer's record.
    server.script("POST", "/corporation",
                  ScriptedResponse::json(200, optionsRow("srv-2", "Sunucunun")));
    EXPECT_EQ(runCoroutine(service.post(Corporation{.name = "Gönderilen"}))->id, "srv-2");
}

// One delete answered with success, and what its plan makes of the body. Whether a record comes
// back is kept apart from its name, because IdOnly returns a record that has an id and no name.
struct DeleteAnswer {
    const char* name;
    DeletePlanName plan;
    ScriptedResponse answer;
    bool returnsRecord;
    std::optional<QString> returnedName;
};

class DeleteAnswers : public EntityServiceOptions,
                      public ::testing::WithParamInterface<DeleteAnswer> {};

// All rows answer 200, and the status alone settles the delete: the box is emptied and nothing is
// queued, even where the body cannot be read.
TEST_P(DeleteAnswers, GiveTheirPlansResultAndEmptyTheBox) {
    const DeleteAnswer& row = GetParam();
    EntityService<Corporation> service(optionsDescriptor({.deletePlan = row.plan}));
    putStored(box(), {optionsRow("c1", "Alfa")});
    server.script("DELETE", "/corporation/c1", row.answer);
    const std::optional<Corporation> deleted = runCoroutine(service.deleteById("c1"));
    ASSERT_EQ(deleted.has_value(), row.returnsRecord);
    if (deleted) {
        EXPECT_EQ(deleted->id, "c1");
        // Both sides are optionals, so a row without a name demands that the returned record has
        // none.
        EXPECT_EQ(deleted->name, row.returnedName);
    }
    EXPECT_FALSE(stored(box(), "c1"));
    EXPECT_TRUE(commands(journal()).empty());
}

// Standard returns what the body holds, so "silindi{" gives no record. IdOnly ignores the body and
// answers with the id even when a full record was sent. KnownRecord takes the body's record if
// there is one and otherwise the boxed copy, "Alfa", which therefore has to be fetched before the
// box is emptied.
INSTANTIATE_TEST_SUITE_P(
    EntityService, DeleteAnswers,
    ::testing::Values(DeleteAnswer{"StandardReadsTheAnswer", DeletePlanName::Standard,
                                   ScriptedResponse::json(200, optionsRow("c1", "Sunucunun")), true,
                                   QStringLiteral("Sunucunun")},
                      DeleteAnswer{"StandardWithAnUnreadableBody", DeletePlanName::Standard,
                                   ScriptedResponse::text(200, "silindi{", "application/json"), false,
                                   std::nullopt},
                      DeleteAnswer{"IdOnlyReadsNothing", DeletePlanName::IdOnly,
                                   ScriptedResponse::json(200, optionsRow("c1", "Sunucunun")), true,
                                   std::nullopt},
                      DeleteAnswer{"IdOnlyWithAnEmptyBody", DeletePlanName::IdOnly,
                                   ScriptedResponse::text(200, ""), true, std::nullopt},
                      DeleteAnswer{"KnownRecordReadsTheAnswer", DeletePlanName::KnownRecord,
                                   ScriptedResponse::json(200, optionsRow("c1", "Sunucunun")), true,
                                   QStringLiteral("Sunucunun")},
                      DeleteAnswer{"KnownRecordWithAnEmptyBodyAnswersTheBoxedCopy",
                                   DeletePlanName::KnownRecord, ScriptedResponse::text(200, ""),
                                   true, QStringLiteral("Alfa")}),
    [](const auto& param) { return std::string(param.param.name); });

// A member with an offline branch of its own journals through the family's step.
class ArchivingService : public EntityService<Corporation> {
public:
    ArchivingService() : EntityService(optionsDescriptor()) {}

    // Only queues the command: no request is sent and the record is not boxed here. The returned
    // reference names the journal box that took the command.
    QueuedCommandRef archiveOffline(const Corporation& corporation) {
        return journal(corporation.toJson(), QStringLiteral("UPDATE"), journalBoxName());
    }
};

TEST_F(EntityServiceOptions, ASubclassJournalsThroughTheFamilysStep) {
    ArchivingService service;
    // Changed after the service was built, and the command below still carries b2, so the selected
    // business is read when the command is queued. The journal stays the user's own, as the
    // descriptor's scope is User.
    session.businessId = "b2";
    const QueuedCommandRef ref = service.archiveOffline(Corporation{.id = "c7", .name = "Arşiv"});
    EXPECT_EQ(ref.boxName, journal());
    const auto queued = commands(journal());
    ASSERT_EQ(queued.size(), 1u);
    EXPECT_EQ(queued[0]->id(), "c7");
    EXPECT_EQ(queued[0]->entityType(), "Corporation");
    EXPECT_EQ(queued[0]->businessId(), "b2");
    EXPECT_EQ(queued[0]->data()["name"], "Arşiv");
}

}  // namespace
