// The daily digests against the test server: which businesses are covered by
// whose rights, the fetches joined position by position, the failure flag,
// and the addresses of the re-queue and the revenue details.

#include "controllers/reports/daily_digest_controller.h"

#include <gtest/gtest.h>

#include <QTemporaryDir>

#include "config/app_modules.h"
#include "platform/memory_secure_store.h"
#include "platform/qsettings_preferences.h"
#include "services/core/auth_service.h"
#include "services/reports/daily_digest_service.h"
#include "support/gtest_printers.h"
#include "support/offline_fixture.h"
#include "support/run_coroutine.h"
#include "util/http/api_exception.h"

namespace {

// A null id leaves business.id unset rather than setting it to an empty string, which gives the
// tests a business that has no id at all.
Business digestBusiness(const char* id, const char* corporation, const char* name) {
    Business business;
    if (id) {
        business.id = QString::fromUtf8(id);
    }
    business.corporationId = QString::fromUtf8(corporation);
    business.name = QString::fromUtf8(name);
    return business;
}

class DailyDigestLoad : public OfflineFixture {
protected:
    // With c1 selected and the admin role, a load covers b1, b2 and b3 in that order. The business
    // without an id and b9 of c2 are there to be left out. A test that needs narrower rights or
    // another corporation changes them after this has run.
    void SetUp() override {
        signIn();
        auth.businesses.set({digestBusiness("b1", "c1", "Kadıköy"),
                             digestBusiness("b2", "c1", "Beşiktaş"),
                             digestBusiness(nullptr, "c1", "Kimliksiz"),
                             digestBusiness("b3", "c1", "Kızılay"),
                             digestBusiness("b9", "c2", "Bodrum")});
        auth.selectedCorporationId.set(u"c1"_qs);
        signInAs({}, {u"admin"_qs});
    }

    // Replaces the whole permission set rather than adding to it. Groups are paths such as
    // /BUSINESS_b2/PdksManager/Viewer, roles are plain names. A test of single modules must pass
    // an empty role list, or the admin role from SetUp would cover all the businesses of c1.
    void signInAs(const QStringList& groups, const QStringList& roles) {
        auth.permissions.set(UserPermissions::fromClaims(groups, roles));
    }

    // A null date leaves the key out of the JSON instead of sending a null value, so the digest is
    // readable but has no day.
    static Json digestOf(const char* businessId, const char* date) {
        Json digest{{"id", businessId}, {"businessId", businessId}, {"activeAssetFaults", 1}};
        if (date) {
            digest["date"] = date;
        }
        return digest;
    }

    // Sorted, so that a comparison does not depend on the order in which the requests reached the
    // server. A request without the parameter appears as "?" and breaks the comparison instead of
    // going unnoticed.
    QStringList askedBusinesses() const {
        QStringList asked;
        for (const RecordedRequest& request : server.requestsTo("GET", "/daily-digest")) {
            asked << QString::fromStdString(request.queryParameter("businessId").value_or("?"));
        }
        asked.sort();
        return asked;
    }

    // Not sorted, unlike askedBusinesses: the order of the controller's list matters, because
    // digests are matched to businesses by position.
    QStringList loadedIds() const {
        QStringList ids;
        for (const Business& business : controller.businesses.items()) {
            ids << business.id.value_or(u"?"_qs);
        }
        return ids;
    }

    // The order of these members matters. Each object is built from references to those above it,
    // and destruction runs in reverse, so the controller goes before its service and auth, and the
    // preferences before their folder.
    QTemporaryDir folder;
    QSettingsPreferences preferences{folder.filePath("prefs.ini")};
    MemorySecureStore secureStore;
    AuthService auth{secureStore, preferences};
    DailyDigestService service;
    DailyDigestController controller{service, auth};
};

TEST_F(DailyDigestLoad, AFailedBusinessKeepsItsPlaceWithNoneAndTheOthersStillShow) {
    server.seed("/daily-digest", {digestOf("b1", "2024-03-07T00:00:00Z"),
                                  {{"id", "b2"}, {"httpStatus", 500}},
                                  digestOf("b3", nullptr)});
    // An index other than 0, so that the check for 0 below shows that a load returns to the first
    // page.
    controller.currentIndex.set(2);
    runCoroutine(controller.load());
    // The business without an id and the other corporation's are left out.
    EXPECT_EQ(loadedIds(), (QStringList{u"b1"_qs, u"b2"_qs, u"b3"_qs}));
    ASSERT_EQ(controller.digests.size(), 3u);
    // Positions 0, 1 and 2 belong to b1, b2 and b3. If the failed b2 were dropped instead of held
    // as none, b3's digest would move to position 1 and show under b2.
    EXPECT_TRUE(controller.digests.at(0).has_value());
    EXPECT_FALSE(controller.digests.at(1).has_value());
    ASSERT_TRUE(controller.digests.at(2).has_value());
    EXPECT_EQ(controller.digests.at(0)->date, DateTime::utc(2024, 3, 7));
    // One failure among three does not raise the flag; it takes the failure of all the fetches.
    EXPECT_FALSE(controller.hasError());
    EXPECT_FALSE(controller.isLoading());
    EXPECT_EQ(controller.currentIndex(), 0);
    EXPECT_EQ(askedBusinesses(), (QStringList{u"b1"_qs, u"b2"_qs, u"b3"_qs}));
    // Each request carries the business it asks about, whichever is selected.
    for (const RecordedRequest& request : server.requestsTo("GET", "/daily-digest")) {
        EXPECT_EQ(request.header("businessId"), request.queryParameter("businessId"));
        EXPECT_EQ(request.header("corporationId"), "c1");
    }
}

TEST_F(DailyDigestLoad, AnUnreadableDigestIsNoneLikeARefusedOne) {
    server.seed("/daily-digest",
                {digestOf("b1", nullptr), {{"id", "b3"}, {"attendanceIssues", Json::object()}}});
    // The body for b3 arrives with a good status and fails only when it is read. That failure
    // stays with its own position: it neither escapes from load() nor costs b1 its digest.
    runCoroutine(controller.load());
    ASSERT_EQ(controller.digests.size(), 3u);
    EXPECT_TRUE(controller.digests.at(0).has_value());
    EXPECT_FALSE(controller.digests.at(1).has_value()) << "b2 has no digest: 404";
    EXPECT_FALSE(controller.digests.at(2).has_value()) << "an object where a list belongs";
    EXPECT_FALSE(controller.hasError());
}

TEST_F(DailyDigestLoad, EveryFetchFailingSetsTheErrorAndEndsTheLoading) {
    // Only b1 has a record, and it answers 500. The other two have none and get a 404, so no fetch
    // of this load succeeds.
    server.seed("/daily-digest", {{{"id", "b1"}, {"httpStatus", 500}}});
    runCoroutine(controller.load());
    EXPECT_TRUE(controller.hasError());
    EXPECT_FALSE(controller.isLoading());
    // The pages remain after a complete failure: three businesses and three positions.
    EXPECT_EQ(controller.businesses.size(), 3u);
    EXPECT_EQ(controller.digests.size(), 3u);

    server.stop();
    // Cleared by hand, so that a true value afterwards can come only from the load without a
    // server.
    controller.hasError.set(false);
    runCoroutine(controller.load());
    EXPECT_TRUE(controller.hasError()) << "no server at all";
    EXPECT_FALSE(controller.isLoading());
}

// One row serves two comparisons, with the loaded ids in list order and with the asked ids in
// sorted order. The expected ids must therefore be written in an order that satisfies both, as b1,
// b2, b3 does.
struct RightsCase {
    const char* name;
    QStringList groups;
    QStringList expected;
};

class DailyDigestRights : public DailyDigestLoad, public ::testing::WithParamInterface<RightsCase> {
};

TEST_P(DailyDigestRights, AnyOfTheFourModulesGivesTheBusinessItsDigest) {
    server.seed("/daily-digest",
                {digestOf("b1", nullptr), digestOf("b2", nullptr), digestOf("b3", nullptr)});
    // The empty role list takes away the admin role given in SetUp; the groups of the row alone
    // decide now. Where nothing is expected, the load sends no request and still does not count as
    // failed.
    signInAs(GetParam().groups, {});
    runCoroutine(controller.load());
    EXPECT_EQ(loadedIds(), GetParam().expected);
    EXPECT_EQ(askedBusinesses(), GetParam().expected);
    EXPECT_FALSE(controller.hasError());
}

// The instantiation has no prefix, so a row's name is the visible suffix of the test and must be
// unique and made of letters, digits or underscores. In EachModuleInItsBusiness the groups come as
// b1, b3, b2 but the result is b1, b2, b3: the order is that of the business list, not of the
// claims.
INSTANTIATE_TEST_SUITE_P(
    , DailyDigestRights,
    ::testing::Values(
        RightsCase{"PdksManagerAloneCounts", {u"/BUSINESS_b2/PdksManager/Viewer"_qs}, {u"b2"_qs}},
        RightsCase{"EachModuleInItsBusiness",
                   {u"/BUSINESS_b1/FinanceManager/Admin"_qs, u"/BUSINESS_b3/StockManager/Viewer"_qs,
                    u"/BUSINESS_b2/AssetManager/Editor"_qs},
                   {u"b1"_qs, u"b2"_qs, u"b3"_qs}},
        RightsCase{"AnyRoleOfTheModuleCounts", {u"/BUSINESS_b3/EmployeeManager/Custom"_qs},
                   {u"b3"_qs}},
        RightsCase{"OtherModulesGiveNothing",
                   {u"/BUSINESS_b1/CmsManager/Admin"_qs, u"/BUSINESS_b2/ReportManager/Admin"_qs},
                   {}},
        RightsCase{"ARightInAnotherCorporationsBusiness", {u"/BUSINESS_b9/FinanceManager/Admin"_qs},
                   {}}),
    [](const auto& row) { return std::string(row.param.name); });

TEST_F(DailyDigestLoad, PersonnelIsEmployeeManagerOrElsePdksManager) {
    // Each business gets one of the two modules, so either one is shown to be enough by itself,
    // and neither opens finance, assets or stock. b3 gets no group at all.
    signInAs({u"/BUSINESS_b1/PdksManager/Viewer"_qs, u"/BUSINESS_b2/EmployeeManager/Admin"_qs},
             {});
    EXPECT_TRUE(controller.canViewPersonnel(u"b1"_qs));
    EXPECT_TRUE(controller.canViewPersonnel(u"b2"_qs));
    EXPECT_FALSE(controller.canViewFinance(u"b1"_qs));
    EXPECT_FALSE(controller.canViewAsset(u"b2"_qs));
    EXPECT_FALSE(controller.canViewStock(u"b2"_qs));
    EXPECT_FALSE(controller.canViewAny(u"b3"_qs));
    EXPECT_FALSE(controller.canViewAny(QString())) << "no business, no right";
}

TEST_F(DailyDigestLoad, ACorporationWithoutVisibleBusinessesClearsAnEarlierFailure) {
    server.seed("/daily-digest", {{{"id", "b1"}, {"httpStatus", 503}}});
    runCoroutine(controller.load());
    ASSERT_TRUE(controller.hasError());
    server.clearLog();

    // None of the businesses in the fixture belongs to c3, so this load has nothing to fetch. It
    // must still empty both lists and reset the flag, or the screen would go on showing c1.
    auth.selectedCorporationId.set(u"c3"_qs);
    runCoroutine(controller.load());
    EXPECT_FALSE(controller.hasError()) << "the failure line belonged to the other corporation";
    EXPECT_FALSE(controller.isLoading());
    EXPECT_TRUE(controller.businesses.isEmpty());
    EXPECT_TRUE(controller.digests.isEmpty());
    EXPECT_EQ(server.requestCount(), 0u);
}

TEST_F(DailyDigestLoad, RequeueSendsThePagesDayOrNoDayAndNothingForAMissingPage) {
    // b3 has no record, so the load leaves its page without a digest; the last step below uses
    // that page.
    server.seed("/daily-digest",
                {digestOf("b1", "2024-03-07T00:00:00Z"), digestOf("b2", nullptr)});
    runCoroutine(controller.load());
    server.clearLog();

    // The load produced pages 0 to 2. Both 5 and -1 lie outside and are refused before a request
    // is made.
    EXPECT_FALSE(runCoroutine(controller.requeueAi(5)));
    EXPECT_FALSE(runCoroutine(controller.requeueAi(-1)));
    EXPECT_EQ(server.requestCount(), 0u);

    // The day is taken from the digest of the page: 2024-03-07T00:00:00Z becomes date=2024-03-07.
    // It travels in the query, and the body stays empty.
    EXPECT_TRUE(runCoroutine(controller.requeueAi(0)));
    EXPECT_EQ(server.lastRequest().target, "/daily-digest/ai-requeue?businessId=b1&date=2024-03-07");
    EXPECT_TRUE(server.lastRequest().body.empty());
    // The digest of b2 was loaded but has no date, so the parameter is left out.
    EXPECT_TRUE(runCoroutine(controller.requeueAi(1)));
    EXPECT_EQ(server.lastRequest().target, "/daily-digest/ai-requeue?businessId=b2");
    EXPECT_EQ(server.lastRequest().header("businessId"), "b2") << "not the selected b1";
    // b3's digest failed: its page is asked without a day, and the server refuses.
    EXPECT_FALSE(runCoroutine(controller.requeueAi(2)));
    EXPECT_EQ(server.lastRequest().target, "/daily-digest/ai-requeue?businessId=b3");
}

// A load started now whose end the test waits for.
struct DigestLoadRun {
    // Shared between this object and the running coroutine, so the flag stays valid whichever of
    // them ends first.
    std::shared_ptr<bool> finished = std::make_shared<bool>(false);
    // Static and with parameters by value: they are moved into the coroutine's frame, and a
    // suspended run does not depend on the DigestLoadRun object.
    static QCoro::Task<> keep(QCoro::Task<> task, std::shared_ptr<bool> into) {
        co_await std::move(task);
        *into = true;
    }
    // A QCoro task starts when it is called, and its coroutine runs on when the returned task is
    // dropped, so discarding the result here does not cancel the load.
    explicit DigestLoadRun(QCoro::Task<> task) { keep(std::move(task), finished); }
    bool done() const { return *finished; }
};

TEST_F(DailyDigestLoad, AnOlderLoadEndingLateChangesNothing) {
    server.seed("/daily-digest",
                {digestOf("b1", nullptr), digestOf("b2", nullptr), digestOf("b3", nullptr),
                 digestOf("b9", nullptr)});
    // c2 has a single business, b9, so the older load makes exactly one request, and its held 500
    // is a failure of the whole load.
    auth.selectedCorporationId.set(u"c2"_qs);
    server.script("GET", "/daily-digest", late(ScriptedResponse::json(500, {})));
    DigestLoadRun older(controller.load());
    // The older load must have taken the scripted answer before the newer one starts; otherwise a
    // request of the newer load could receive it.
    ASSERT_TRUE(waitUntil([this] { return server.heldCount() == 1; }));
    EXPECT_TRUE(controller.isLoading());

    auth.selectedCorporationId.set(u"c1"_qs);
    runCoroutine(controller.load());
    EXPECT_EQ(loadedIds(), (QStringList{u"b1"_qs, u"b2"_qs, u"b3"_qs}));
    // The newer load ends the loading state, although the older one is still waiting for its
    // answer.
    EXPECT_FALSE(controller.isLoading());

    server.releaseHeld();
    ASSERT_TRUE(waitUntil([&older] { return older.done(); }));
    EXPECT_EQ(loadedIds(), (QStringList{u"b1"_qs, u"b2"_qs, u"b3"_qs}));
    EXPECT_FALSE(controller.hasError()) << "the older load's failure is not the newer one's";
    EXPECT_FALSE(controller.isLoading());
}

TEST(DailyDigestPaths, TheBusinessIsFormEncodedAndTheDayComesFromTheValuesOwnZone) {
    // The space becomes "+", "&" becomes %26 and "=" becomes %3D, so the id stays one value and
    // cannot add a date parameter of its own.
    EXPECT_EQ(DailyDigestService::pathFor(u"/daily-digest"_qs, u"b 1&date=x"_qs, std::nullopt),
              u"/daily-digest?businessId=b+1%26date%3Dx"_qs);
    // 23:30 UTC is already 8 March in zones east of UTC. The expected 7 March shows that the value
    // is not converted to local time first.
    EXPECT_EQ(DailyDigestService::pathFor(u"/daily-digest/revenue-details"_qs, u"b1"_qs,
                                          DateTime::utc(2024, 3, 7, 23, 30)),
              u"/daily-digest/revenue-details?businessId=b1&date=2024-03-07"_qs);
    // The year is written without padding, as 987, while month and day take two digits.
    EXPECT_EQ(DailyDigestService::pathFor(u"/daily-digest"_qs, u"b1"_qs, DateTime::local(987, 1, 2)),
              u"/daily-digest?businessId=b1&date=987-01-02"_qs);
}

TEST_F(DailyDigestLoad, RevenueDetailsAskForTheDayAndRaiseARefusal) {
    server.seed("/daily-digest/revenue-details", {{{"id", "b1"}, {"income", 10}}});
    // The service is called directly here, without the controller that turns failures into a flag.
    const RevenueDetails details =
        runCoroutine(service.fetchRevenueDetails(u"b1"_qs, DateTime::utc(2024, 3, 7)));
    EXPECT_EQ(details.income, 10.0);
    EXPECT_EQ(server.lastRequest().target,
              "/daily-digest/revenue-details?businessId=b1&date=2024-03-07");
    // The exception passes through runCoroutine into the test. Only b1 has a record, so b2 is
    // answered with 404, and a normal return would reach ADD_FAILURE.
    try {
        runCoroutine(service.fetchRevenueDetails(u"b2"_qs, std::nullopt));
        ADD_FAILURE() << "a 404 must be raised";
    } catch (const ApiException& error) {
        EXPECT_EQ(error.statusCode(), 404);
    }
    EXPECT_EQ(server.lastRequest().target, "/daily-digest/revenue-details?businessId=b2");
    EXPECT_EQ(server.lastRequest().header("businessId"), "b2") << "not the selected b1";
}

}  // namespace
