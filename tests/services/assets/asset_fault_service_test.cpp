// The fault service against the test application server with real boxes: the
// offline query (the nested asset matched by its id, the order operators),
// writes that come late or are refused, and deletes of cached and uncached
// faults.

#include "services/assets/asset_fault_service.h"

#include <gtest/gtest.h>

#include "support/gtest_printers.h"
#include "support/offline_fixture.h"
#include "support/run_coroutine.h"
#include "util/http/api_exception.h"
#include "util/timeouts.h"

namespace {

// The asset is nested as an object with its own id, name and status, so a filter on "asset" has to
// compare ids and not whole objects. The defaults give an active fault of asset a1 in business b1;
// a test names only what differs.
Json faultJson(const std::string& id, const std::string& status, const std::string& reported,
               const std::string& asset = "a1", const std::string& business = "b1",
               bool passive = false) {
    return Json{{"id", id},
                {"businessId", business},
                {"passive", passive},
                {"asset", {{"id", asset}, {"name", "Vinç " + asset}, {"status", "ACTIVE"}}},
                {"issueDescription", "arıza " + id},
                {"reportedDate", reported},
                {"status", status}};
}

class AssetFaultServiceTest : public OfflineFixture {
protected:
    void SetUp() override { signIn(); }

    QString faultsBox() const { return businessBox("asset_faults"); }
    QString journal() const { return businessBox("sync_journal"); }

    AssetFaultService faults;
};

// The ids are compared as a list, so a case fixes the order of the answer as well as its content.
struct FaultOfflineCase {
    const char* name;
    std::vector<FilterParam> filters;
    std::vector<std::string> ids;
};

class AssetFaultOfflineQuery : public AssetFaultServiceTest,
                               public ::testing::WithParamInterface<FaultOfflineCase> {};

TEST_P(AssetFaultOfflineQuery, AnswersFromTheBoxNewestFirst) {
    // Each record differs in what a filter can catch: f2 is resolved, f3 belongs to asset a2, f4
    // to business b2, f5 is passive, f6 is cancelled. f6 is put in last but was reported first, so
    // the order of insertion cannot pass for the order of the dates.
    putStored(faultsBox(), {faultJson("f1", "PENDING", "2024-05-01T08:00:00.000"),
                            faultJson("f2", "RESOLVED", "2024-05-03T08:00:00.000"),
                            faultJson("f3", "IN_PROGRESS", "2024-05-04T08:00:00.000", "a2"),
                            faultJson("f4", "PENDING", "2024-05-05T08:00:00.000", "a1", "b2"),
                            faultJson("f5", "PENDING", "2024-05-06T08:00:00.000", "a1", "b1",
                                      true),
                            faultJson("f6", "CANCELLED", "2024-04-20T08:00:00.000")});
    // The connection closes without an answer, so the ids can come only from the records put in
    // the box.
    server.script("POST", "/asset-fault/grid", ScriptedResponse::closeConnection(), -1);

    // The sort order -1 means newest first, and a page of 100 is larger than the six records, so
    // only the filters can leave one out.
    RequestGrid grid{.filters = GetParam().filters,
                     .page = 0,
                     .pageSize = 100,
                     .sortField = "reportedDate",
                     .sortOrder = -1};
    std::vector<std::string> ids;
    for (const AssetFault& fault : runCoroutine(faults.grid(grid))) {
        ids.push_back(fault.id->toStdString());
    }
    EXPECT_EQ(ids, GetParam().ids);
}

const FilterParam kFaultActive{"passive", "equal", {false}};
const FilterParam kFaultOwnBusiness{"businessId", "equal", {"b1"}};
const FilterParam kFaultOpen{"status", "notIn", {"RESOLVED", "CANCELLED"}};

// In the first case the passive filter drops f5, the business filter f4 and notIn drops f2 and f6,
// which leaves f3 of 4 May before f1 of 1 May. The asset case keeps f2, f1 and f6, since the
// status is not filtered there. An empty value list and an unknown operator filter nothing, so
// even the passive f5 and the foreign f4 come back. In the last case f1 and f3 lie exactly on the
// two ends.
INSTANTIATE_TEST_SUITE_P(
    AssetFaultService, AssetFaultOfflineQuery,
    ::testing::Values(
        FaultOfflineCase{"TheOpenFaultsOfTheBusiness",
                         {kFaultActive, kFaultOwnBusiness, kFaultOpen},
                         {"f3", "f1"}},
        FaultOfflineCase{"OfOneAssetByItsId",
                         {kFaultActive, kFaultOwnBusiness,
                          FilterParam{"asset", "equal", {Json{{"id", "a1"}}}}},
                         {"f2", "f1", "f6"}},
        FaultOfflineCase{"AnEmptyValueListLetsEverythingThrough",
                         {FilterParam{"status", "equal", {}}},
                         {"f5", "f4", "f3", "f2", "f1", "f6"}},
        FaultOfflineCase{"AnUnknownOperatorLetsEverythingThrough",
                         {FilterParam{"status", "sameAs", {"PENDING"}}},
                         {"f5", "f4", "f3", "f2", "f1", "f6"}},
        FaultOfflineCase{"ReportedBetweenTwoTimesBothEndsIncluded",
                         {kFaultActive, FilterParam{"reportedDate",
                                                    "between",
                                                    {"2024-05-01T08:00:00.000",
                                                     "2024-05-04T08:00:00.000"}}},
                         {"f3", "f2", "f1"}}),
    [](const auto& param) { return std::string(param.param.name); });

TEST_F(AssetFaultServiceTest, ASavePastTheDeadlineIsJournaledAndTheLateAnswerReplacesTheCopy) {
    // The write deadline is cut short so that the late answer misses it without a long wait.
    ScopedTimeouts quick(Timeouts{.entityWrite = kShortDeadline});
    const Json fromServer{{"id", "srv-1"},
                          {"issueDescription", "Ses yapıyor"},
                          {"reportedDate", "2024-05-01T08:00:00.000"}};
    server.script("POST", "/asset-fault", late(ScriptedResponse::json(200, fromServer)));
    // The new fault has neither id nor reported date: the id checked below is given by the save,
    // and the date can come only from the server's record.
    AssetFault made;
    made.issueDescription = u"Ses yapıyor"_qs;
    const AssetFault saved = runCoroutine(faults.save(made));
    ASSERT_TRUE(saved.id);
    const auto queued = commands(journal());
    ASSERT_EQ(queued.size(), 1u);
    // The command and the boxed copy share the local id, which ties the late answer to both of
    // them.
    EXPECT_EQ(queued[0]->id(), *saved.id);
    EXPECT_EQ(queued[0]->entityType(), "AssetFault");
    EXPECT_EQ(queued[0]->action(), "CREATE");
    EXPECT_EQ(stored(faultsBox(), *saved.id).value()["issueDescription"], "Ses yapıyor");

    // Once the answer is in, the command is gone and srv-1 stands alone in the box; a local copy
    // left beside it would show the same fault twice.
    answerLate();
    EXPECT_TRUE(commands(journal()).empty());
    EXPECT_EQ(storedIds(faultsBox()), std::vector<std::string>{"srv-1"});
    EXPECT_EQ(stored(faultsBox(), u"srv-1"_qs).value()["reportedDate"], "2024-05-01T08:00:00.000");
}

TEST_F(AssetFaultServiceTest, AnUpdatePastTheDeadlineIsTrueAndTheLateAnswerOnlyDropsTheCommand) {
    ScopedTimeouts quick(Timeouts{.entityWrite = kShortDeadline});
    session.username = u"ayse"_qs;
    // The answer says CANCELLED while the edit says RESOLVED, so the status in the box tells at
    // the end which of the two was kept.
    server.script("PUT", "/asset-fault",
                  late(ScriptedResponse::json(200, Json{{"id", "f1"}, {"status", "CANCELLED"}})));
    AssetFault edited = AssetFault::fromJson(faultJson("f1", "RESOLVED", "2024-05-01T08:00:00"));
    EXPECT_TRUE(runCoroutine(faults.update(edited)));
    const auto queued = commands(journal());
    ASSERT_EQ(queued.size(), 1u);
    EXPECT_EQ(queued[0]->action(), "UPDATE");
    // The record sent has no "updatedBy", so the name in the box must come from the session.
    EXPECT_EQ(stored(faultsBox(), "f1").value()["updatedBy"], "ayse");

    answerLate();
    EXPECT_TRUE(commands(journal()).empty());
    // Unlike a late answer to a create, this one does not overwrite the box: the user's own edit
    // stays.
    EXPECT_EQ(stored(faultsBox(), "f1").value()["status"], "RESOLVED");
}

TEST_F(AssetFaultServiceTest, AnUpdateAnsweredKeepsTheSentRecord) {
    // An empty body with status 200 is enough for success. The box was empty before, so the record
    // found there is the one that was sent.
    server.script("PUT", "/asset-fault", ScriptedResponse::text(200, ""));
    AssetFault edited = AssetFault::fromJson(faultJson("f1", "RESOLVED", "2024-05-01T08:00:00"));
    EXPECT_TRUE(runCoroutine(faults.update(edited)));
    EXPECT_EQ(stored(faultsBox(), "f1").value()["status"], "RESOLVED");
    EXPECT_TRUE(commands(journal()).empty());
}

// A refusal is an answer, unlike a missed deadline: repeating the command would not help, so the
// save raises the server's message and neither box nor journal takes anything.
TEST_F(AssetFaultServiceTest, ARefusedSaveRaisesAndLeavesBoxAndJournal) {
    server.script("POST", "/asset-fault",
                  ScriptedResponse::json(400, Json{{"message", "Demirbaş zorunlu"}}));
    AssetFault made;
    made.id = u"f9"_qs;
    try {
        runCoroutine(faults.save(made));
        // FAIL leaves the test at once, so the checks below run only after the expected exception.
        FAIL() << "no ApiException";
    } catch (const ApiException& error) {
        EXPECT_EQ(error.message(), u"Demirbaş zorunlu"_qs);
    }
    EXPECT_TRUE(storedIds(faultsBox()).empty());
    EXPECT_TRUE(commands(journal()).empty());
}

// The first two flags set the scene, the server's reach and the cached copy; the last two fields
// are the expected result and the number of commands left in the journal.
struct FaultDeleteCase {
    const char* name;
    bool reachable;
    bool boxed;
    bool deleted;
    size_t journaled;
};

class AssetFaultDeletes : public AssetFaultServiceTest,
                          public ::testing::WithParamInterface<FaultDeleteCase> {};

TEST_P(AssetFaultDeletes, GiveWhetherTheFaultIsGone) {
    const FaultDeleteCase& c = GetParam();
    if (c.boxed) {
        putStored(faultsBox(), {faultJson("f1", "PENDING", "2024-05-01T08:00:00.000")});
    }
    if (c.reachable) {
        server.script("DELETE", "/asset-fault/f1", ScriptedResponse::text(200, ""));
    } else {
        // A stopped server takes no connections, which stands for being offline.
        server.stop();
    }
    EXPECT_EQ(runCoroutine(faults.remove(u"f1"_qs)), c.deleted);
    // Holds in each case: deleted online, deleted offline, or never in the box.
    EXPECT_FALSE(stored(faultsBox(), u"f1"_qs));
    EXPECT_EQ(commands(journal()).size(), c.journaled);
}

// An offline delete counts as done only if the fault was cached: then the copy goes, one command
// waits in the journal and the result is true. Without a copy nothing is queued and the result is
// false.
INSTANTIATE_TEST_SUITE_P(
    AssetFaultService, AssetFaultDeletes,
    ::testing::Values(FaultDeleteCase{"AnsweredWithAnEmptyBody", true, true, true, 0},
                      FaultDeleteCase{"OfflineAndCachedIsJournaled", false, true, true, 1},
                      FaultDeleteCase{"OfflineAndUncachedIsFalse", false, false, false, 0}),
    [](const auto& param) { return std::string(param.param.name); });

}  // namespace
