// The daily targets service against the test server with real boxes: the
// bulk save and its journaling, writes that never reconcile late, and a grid
// answer taken whole or not at all.

#include "services/finance/business_target_service.h"

#include <gtest/gtest.h>

#include "support/gtest_printers.h"
#include "support/offline_fixture.h"
#include "support/run_coroutine.h"
#include "util/clock.h"
#include "util/http/api_exception.h"
#include "util/json_error.h"

namespace {

// Covers saving targets in bulk, creating one, reading a grid and the record's own JSON and
// equality. Targets built here with fixed ids and April 2024 dates are passed to the service, and
// the tests then compare what was sent, what was boxed and what was journaled. An accepted bulk
// save fills the box only, an unreachable server fills box and journal, and a refusal fills
// neither. The record tests at the end need no server, sign-in or clock.
BusinessTarget targetOfDay(const char* id, int day, double amount) {
    BusinessTarget target;
    target.id = QString::fromLatin1(id);
    target.businessId = u"b1"_qs;
    target.targetDate = DateTime::local(2024, 4, day);
    target.amount = amount;
    return target;
}

class TargetService : public OfflineFixture {
protected:
    void SetUp() override { signIn(); }

    QString box() const { return businessBox("business_targets"); }
    QString journal() const { return businessBox("sync_journal"); }

    // Fixed at 10:00 on 2 April so the update stamp can be compared as exact text. It stands
    // before the ScopedClock that takes it, since members are built in order.
    ManualClock clock{DateTime::local(2024, 4, 2, 10).microsecondsSinceEpoch()};
    ScopedClock scopedClock{clock};
    BusinessTargetService targets;
};

TEST_F(TargetService, AnEmptyBulkSendsAnEmptyArrayAndWritesNothing) {
    server.script("PUT", "/business-target/bulk", ScriptedResponse::json(200, Json::array()));
    std::vector<BusinessTarget> none;
    runCoroutine(targets.putBulk(none));
    // An empty list still makes a request, with an empty array as its body.
    EXPECT_EQ(server.lastRequest().body, "[]");
    EXPECT_TRUE(storedIds(box()).empty());
    EXPECT_TRUE(commands(journal()).empty());
}

TEST_F(TargetService, ABulkSaveStampsEveryTargetOnceAndBoxesThemOnSuccess) {
    server.script("PUT", "/business-target/bulk", ScriptedResponse::json(200, Json::array()));
    std::vector<BusinessTarget> month{targetOfDay("t1", 1, 1500), targetOfDay("t2", 2, 0)};
    // Set to true so the test can show that saving turns it back to false, both in the request and
    // in the caller's own vector.
    month[1].passive = true;
    runCoroutine(targets.putBulk(month));
    const Json sent = server.lastRequest().json();
    ASSERT_EQ(sent.size(), 2u);
    for (const Json& target : sent) {
        EXPECT_EQ(target["updatedBy"], "ayse");
        EXPECT_EQ(target["updateTime"], "2024-04-02T10:00:00.000");
        EXPECT_EQ(target["passive"], false);
    }
    EXPECT_EQ(sent[0]["amount"], 1500.0);
    // Stamped in place, as the page keeps showing them.
    EXPECT_EQ(month[1].passive, false);
    // The box holds exactly what was sent, stamps included; the server's empty array adds nothing
    // to it.
    EXPECT_EQ(*stored(box(), "t2"), sent[1]);
}

TEST_F(TargetService, ABulkSaveWithoutServerJournalsOneUpdatePerTargetInOrder) {
    server.stop();
    // The ids are neither ascending nor descending, so a journal that sorted them would fail the
    // order check.
    std::vector<BusinessTarget> month{targetOfDay("t3", 3, 10), targetOfDay("t1", 1, 20),
                                      targetOfDay("t2", 2, 30)};
    runCoroutine(targets.putBulk(month));
    const auto queued = commands(journal());
    ASSERT_EQ(queued.size(), 3u);
    const std::vector<QString> order{u"t3"_qs, u"t1"_qs, u"t2"_qs};
    for (size_t i = 0; i < queued.size(); ++i) {
        EXPECT_EQ(queued[i]->action(), "UPDATE");
        EXPECT_EQ(queued[i]->entityType(), "BusinessTarget");
        EXPECT_EQ(queued[i]->id(), order[i]);
        EXPECT_EQ(queued[i]->data()["updatedBy"], "ayse");
        // Box and journal carry the same stamped data, so what is shown locally is what waits to
        // be sent.
        EXPECT_EQ(*stored(box(), order[i]), queued[i]->data());
    }
}

TEST_F(TargetService, ABulkSaveRefusedRaisesAndJournalsNothing) {
    server.script("PUT", "/business-target/bulk",
                  ScriptedResponse::json(500, {{"message", "Hedefler reddedildi"}}));
    std::vector<BusinessTarget> month{targetOfDay("t1", 1, 1)};
    // A 500 is an answer, not a missing server: it reaches the caller as an exception, and nothing
    // is queued or boxed.
    EXPECT_THROW(runCoroutine(targets.putBulk(month)), ApiException);
    EXPECT_TRUE(commands(journal()).empty());
    EXPECT_TRUE(storedIds(box()).empty());
}

TEST_F(TargetService, ACreateThatTimesOutKeepsItsIdAndALate200LeavesTheCommand) {
    // Here the general request deadline is shortened, where the ledger's test shortens the one for
    // entity writes.
    ScopedTimeouts quick(Timeouts{.httpRequest = kShortDeadline});
    server.script("POST", "/business-target",
                  late(ScriptedResponse::json(200, {{"id", "srv-1"}, {"amount", 5}})));
    BusinessTarget target = BusinessTarget::create();
    target.amount = 0.0;
    const auto saved = runCoroutine(targets.post(target));
    ASSERT_TRUE(saved);
    EXPECT_EQ(saved->id, target.id);
    // Unlike in the ledger, the late 200 changes nothing: the CREATE stays queued and the box
    // keeps the local id instead of taking srv-1.
    answerLate();
    const auto queued = commands(journal());
    ASSERT_EQ(queued.size(), 1u);
    EXPECT_EQ(queued[0]->action(), "CREATE");
    EXPECT_EQ(queued[0]->id(), *target.id);
    EXPECT_EQ(storedIds(box()), std::vector<std::string>{target.id->toStdString()});
}

TEST_F(TargetService, AGridWithOneUnreadableAmountAnswersFromTheBox) {
    // Boxed first, so that there is a local record to fall back on and to check for changes
    // afterwards.
    putStored(box(), {targetOfDay("boxed", 5, 100).toJson()});
    server.script("POST", "/business-target/grid",
                  ScriptedResponse::json(200, Json::array({targetOfDay("srv", 6, 1).toJson(),
                                                           {{"id", "bad"}, {"amount", "12"}}})));
    RequestGrid month;
    month.page = 0;
    month.pageSize = 31;
    const GridAnswer<BusinessTarget> answer = runCoroutine(targets.gridAnswer(month));
    // The text amount "12" makes one record unreadable, and that rejects the whole page. The
    // readable srv record is neither returned nor boxed.
    EXPECT_FALSE(answer.fromServer);
    ASSERT_EQ(answer.records.size(), 1u);
    EXPECT_EQ(answer.records[0].id, u"boxed"_qs);
    EXPECT_EQ(storedIds(box()), std::vector<std::string>{"boxed"});
}

TEST(BusinessTargetRecord, WritesPresentFieldsInOrderAndReadsStrictly) {
    BusinessTarget target;
    // Fields are set out of order on purpose: the output follows the record's own order, leaves
    // out unset fields and writes 1500 as 1500.0.
    target.aiProcessed = false;
    target.amount = 1500;
    target.id = u"t1"_qs;
    target.targetDate = DateTime::local(2024, 4, 1);
    EXPECT_EQ(target.toJson().dump(),
              R"({"id":"t1","targetDate":"2024-04-01T00:00:00.000","amount":1500.0,)"
              R"("aiProcessed":false})");
    const BusinessTarget read = BusinessTarget::fromJson(Json{{"amount", 7}, {"id", "x"}});
    EXPECT_EQ(read.amount, 7.0);
    EXPECT_EQ(read.passive, std::nullopt);
    // Each object has a single field of the wrong kind, so each must be rejected by itself;
    // numbers and booleans given as text are not converted.
    for (const Json& wrong : {Json{{"amount", "7"}}, Json{{"passive", "false"}},
                              Json{{"aiComment", 1}}, Json{{"targetDate", "dün"}}}) {
        EXPECT_THROW(BusinessTarget::fromJson(wrong), JsonError) << wrong.dump();
    }
}

TEST(BusinessTargetRecord, EqualOnlyByAPresentId) {
    BusinessTarget a;
    BusinessTarget b;
    EXPECT_EQ(a, a);
    // Two records without ids are different even though all their fields match; only comparing a
    // record with itself holds.
    EXPECT_FALSE(a == b);
    a.id = u"t1"_qs;
    b.id = u"t1"_qs;
    // The differing amount shows that once both ids are present, nothing else is compared.
    b.amount = 5;
    EXPECT_EQ(a, b);
}

}  // namespace
