// The ledger controller against the test server with real boxes: the list
// query its filters make, the order it shows, the refused save and the
// overlapping loads.

#include "controllers/finance/business_revenue_tracking_controller.h"

#include <gtest/gtest.h>

#include <QWidget>

#include "support/gtest_printers.h"
#include "support/offline_fixture.h"
#include "support/run_coroutine.h"
#include "support/snack_bar_recorder.h"
#include "util/clock.h"

namespace {

// Shared by the scripted answers and the request lookups, so both refer to the same POST route.
const std::string kGrid = "/business-revenue-tracking/grid";

// Every row is live, belongs to b1 and has type "Gider", so it passes the filters that a signed-in
// load sends. A missing date or updateTime leaves its key out of the object altogether instead of
// writing null, which is how the sorting test gets its undated rows.
Json ledgerRow(const char* id, std::optional<const char*> date,
               std::optional<const char*> updateTime = std::nullopt) {
    Json row{{"id", id}, {"passive", false}, {"businessId", "b1"}, {"type", "Gider"}};
    if (date) {
        row["date"] = *date;
    }
    if (updateTime) {
        row["updateTime"] = *updateTime;
    }
    return row;
}

// Keeps the order of controller.records, so comparing the result checks sorting as well as
// membership. A record without an id shows up as "?" instead of being skipped.
std::vector<std::string> listedIds(const BusinessRevenueTrackingController& controller) {
    std::vector<std::string> ids;
    for (const BusinessRevenueTracking& record : controller.records.items()) {
        ids.push_back(record.id.value_or(u"?"_qs).toStdString());
    }
    return ids;
}

// Member order matters: scopedClock takes clock, and controller takes service, so each must be
// declared after what it uses. Destruction then runs the other way round, and the controller goes
// before its service and window.
class LedgerController : public OfflineFixture {
protected:
    void SetUp() override {
        signIn();
        window.resize(640, 480);
        window.show();
    }

    // Reads the newest grid request, so at least one load must have reached the server before this
    // is called; back() has nothing to return otherwise.
    Json lastFilters() const { return server.requestsTo("POST", kGrid).back().json()["filters"]; }

    ManualClock clock{DateTime::local(2024, 3, 7, 10).microsecondsSinceEpoch()};
    ScopedClock scopedClock{clock};
    QWidget window;
    BusinessRevenueTrackingService service;
    BusinessRevenueTrackingController controller{service};
};

// The whole body is compared, not just the filters, so an extra key, a changed page size or a
// different filter order fails here. The category and the date range are unset and must add no
// entry at all.
TEST_F(LedgerController, SendsTheFiltersInTheirOrderWithTheFirstPageNewestFirst) {
    controller.typeFilter.set(u"Gider"_qs);
    controller.descriptionFilter.set(u"abc"_qs);
    runCoroutine(controller.grid(&window));
    EXPECT_EQ(server.requestsTo("POST", kGrid).back().json(), Json::parse(R"({
        "filters": [
            {"propertyName": "passive", "filterType": "equal", "filterValue": [false]},
            {"propertyName": "businessId", "filterType": "equal", "filterValue": ["b1"]},
            {"propertyName": "type", "filterType": "equal", "filterValue": ["Gider"]},
            {"propertyName": "description", "filterType": "like", "filterValue": ["%abc%"]}],
        "page": 0, "pageSize": 20, "sortField": "date", "sortOrder": -1})"));
}

TEST_F(LedgerController, EveryFilterWithARangeThroughTheEndOfItsLastDay) {
    controller.typeFilter.set(u"Gelir"_qs);
    controller.categoryFilter.set(u"k1"_qs);
    // The leading space and the typed % and _ go out unchanged between the two added % signs: "
    // 50%_" becomes "% 50%_%".
    controller.descriptionFilter.set(u" 50%_"_qs);  // as typed
    // Both ends are midnights. The start is sent as it is, while the end is moved to 23:59:59.999
    // so that the 31st itself is covered.
    controller.dateRange.set(
        LedgerDateRange{DateTime::local(2024, 3, 1), DateTime::local(2024, 3, 31)});
    runCoroutine(controller.grid(&window));
    EXPECT_EQ(lastFilters(), Json::parse(R"([
        {"propertyName": "passive", "filterType": "equal", "filterValue": [false]},
        {"propertyName": "businessId", "filterType": "equal", "filterValue": ["b1"]},
        {"propertyName": "type", "filterType": "equal", "filterValue": ["Gelir"]},
        {"propertyName": "expenseCategoryId", "filterType": "equal", "filterValue": ["k1"]},
        {"propertyName": "description", "filterType": "like", "filterValue": ["% 50%_%"]},
        {"propertyName": "date", "filterType": "between",
         "filterValue": ["2024-03-01T00:00:00.000", "2024-03-31T23:59:59.999"]}])"));
}

TEST_F(LedgerController, ARangeListsTheRecordsOfItsLastDay) {
    // The rows sit around both edges of the range. mart-31 at 14:00 is later than the chosen end,
    // midnight of the 31st, and is listed only because the end is widened. nisan-1 falls one
    // millisecond past the widened end, subat-29 one second before the start, and mart-1 exactly
    // on the start, which counts as inside.
    server.seed("/business-revenue-tracking",
                {ledgerRow("mart-31", "2024-03-31T14:00:00.000"),
                 ledgerRow("nisan-1", "2024-04-01T00:00:00.000"),
                 ledgerRow("subat-29", "2024-02-29T23:59:59.000"),
                 ledgerRow("mart-1", "2024-03-01T00:00:00.000")});
    controller.dateRange.set(
        LedgerDateRange{DateTime::local(2024, 3, 1), DateTime::local(2024, 3, 31)});
    runCoroutine(controller.grid(&window));
    EXPECT_EQ(listedIds(controller), (std::vector<std::string>{"mart-31", "mart-1"}));

    // Offline the box answers the same query.
    server.stop();
    runCoroutine(controller.grid(&window));
    EXPECT_EQ(listedIds(controller), (std::vector<std::string>{"mart-31", "mart-1"}));
}

// The day is taken in local time whichever way the instant is expressed, so a local value and its
// UTC form must give the same end. The result is an inclusive bound, one millisecond before the
// next midnight.
TEST_F(LedgerController, EndOfDayIsTheLastMillisecondOfTheLocalDay) {
    EXPECT_EQ(BusinessRevenueTrackingController::endOfDay(DateTime::local(2024, 3, 31)),
              DateTime::local(2024, 3, 31, 23, 59, 59, 999));
    // Midnight of the 31st here is still the 30th in UTC.
    EXPECT_EQ(BusinessRevenueTrackingController::endOfDay(DateTime::local(2024, 3, 31).toUtc()),
              DateTime::local(2024, 3, 31, 23, 59, 59, 999));
}

TEST_F(LedgerController, ResetFiltersLeavesThePassiveAndBusinessFiltersAndLoads) {
    controller.typeFilter.set(u"Gider"_qs);
    controller.categoryFilter.set(u"k1"_qs);
    controller.descriptionFilter.set(u"abc"_qs);
    controller.dateRange.set(
        LedgerDateRange{DateTime::local(2024, 3, 1), DateTime::local(2024, 3, 31)});
    controller.resetFilters(&window);
    // resetFilters is not run through runCoroutine, so the end of its load is seen by isLoading
    // dropping.
    ASSERT_TRUE(waitUntil([this] { return !controller.isLoading.get(); }));
    EXPECT_EQ(controller.typeFilter.get(), std::nullopt);
    EXPECT_EQ(controller.categoryFilter.get(), std::nullopt);
    EXPECT_EQ(controller.descriptionFilter.get(), QString());
    EXPECT_EQ(controller.dateRange.get(), std::nullopt);
    // Four filters were cleared, yet exactly one request may go out; a load for each cleared
    // filter would fail here.
    ASSERT_EQ(server.requestsTo("POST", kGrid).size(), 1u);
    EXPECT_EQ(lastFilters(), Json::parse(R"([
        {"propertyName": "passive", "filterType": "equal", "filterValue": [false]},
        {"propertyName": "businessId", "filterType": "equal", "filterValue": ["b1"]}])"));

    // With no business selected the businessId entry disappears instead of being sent with an
    // empty value. The passive filter stays, and the load also runs with a null window.
    session.businessId.reset();
    runCoroutine(controller.grid(nullptr));
    EXPECT_EQ(lastFilters(), Json::parse(R"([
        {"propertyName": "passive", "filterType": "equal", "filterValue": [false]}])"));
}

// The scripted answer is out of order, so the expected order has to come from the controller.
// en-yeni leads with 6 March. The next three share one instant on 5 March and fall back to
// updateTime: esit-yeni (6 March 08:00), esit-eski (5 March 12:00), then esit-guncelsiz, which has
// none. Undated rows come last, and among them the one with an updateTime goes first.
TEST_F(LedgerController, ListsByDateThenUpdateTimeWithMissingValuesLast) {
    server.script("POST", kGrid,
                  ScriptedResponse::json(200, Json::array({
                      ledgerRow("tarihsiz", std::nullopt, "2024-03-07T09:00:00.000"),
                      ledgerRow("esit-eski", "2024-03-05T12:00:00.000", "2024-03-05T12:00:00.000"),
                      ledgerRow("esit-guncelsiz", "2024-03-05T12:00:00.000"),
                      // The same instant written in UTC.
                      ledgerRow("esit-yeni", "2024-03-05T09:00:00.000Z",
                                "2024-03-06T08:00:00.000"),
                      ledgerRow("en-yeni", "2024-03-06T08:00:00.000"),
                      ledgerRow("tarihsiz-2", std::nullopt),
                  })));
    runCoroutine(controller.grid(&window));
    EXPECT_EQ(listedIds(controller),
              (std::vector<std::string>{"en-yeni", "esit-yeni", "esit-eski", "esit-guncelsiz",
                                        "tarihsiz", "tarihsiz-2"}));
}

// The rows are seeded oldest first, so the page must be cut after sorting. With 25 days and a page
// of 20, r25 down to r6 remain and r1 to r5 are left out.
TEST_F(LedgerController, TwentyOfTwentyFiveMatchingRecordsNewestFirst) {
    std::vector<Json> rows;
    for (int day = 1; day <= 25; ++day) {
        const std::string id = "r" + std::to_string(day);
        const QString date = DateTime::local(2024, 3, day, 9).toIso8601();
        // The pointer from the temporary std::string lives only until the end of this statement,
        // which is enough because ledgerRow copies the text into the Json.
        rows.push_back(ledgerRow(id.c_str(), date.toStdString().c_str()));
    }
    server.seed("/business-revenue-tracking", rows);
    runCoroutine(controller.grid(&window));
    ASSERT_EQ(controller.records.size(), 20u);
    EXPECT_EQ(listedIds(controller).front(), "r25");
    EXPECT_EQ(listedIds(controller).back(), "r6");
}

// The passive filter asks for a stored false, and a missing key does not count as one. The canli
// row shows that the box did answer, so the absence of the other row is not just an empty load.
TEST_F(LedgerController, OfflineARecordStoredWithoutPassiveIsNotListed) {
    Json unmarked = ledgerRow("isaretsiz", "2024-03-06T08:00:00.000");
    unmarked.erase("passive");
    putStored(businessBox("business_revenue_trackings"),
              {ledgerRow("canli", "2024-03-05T08:00:00.000"), unmarked});
    server.stop();
    runCoroutine(controller.grid(&window));
    EXPECT_EQ(listedIds(controller), std::vector<std::string>{"canli"});
}

TEST_F(LedgerController, ALoadThatFailsKeepsTheListAndSaysSo) {
    SnackBarRecorder bars(&window);
    server.seed("/business-revenue-tracking", {ledgerRow("r1", "2024-03-05T08:00:00.000")});
    runCoroutine(controller.grid(&window));
    ASSERT_EQ(listedIds(controller), std::vector<std::string>{"r1"});

    // Stopping the server alone would not make the load fail, since the open box would answer
    // instead. Switching to a business without a box removes that fallback too.
    server.stop();
    session.businessId = u"b9"_qs;  // no box open for it
    runCoroutine(controller.grid(&window));
    EXPECT_EQ(listedIds(controller), std::vector<std::string>{"r1"});
    EXPECT_FALSE(controller.isLoading.get());
    // The message may appear after the load has finished, so it is waited for before the texts are
    // compared.
    ASSERT_TRUE(waitUntil([&bars] { return !bars.entries().isEmpty(); }));
    EXPECT_EQ(bars.messages(), QStringList{u"Finans kayıtları yüklenirken bir sorun oluştu."_qs});
}

TEST_F(LedgerController, TheNewestOfTwoOverlappingLoadsFillsTheList) {
    server.seed("/business-revenue-tracking", {ledgerRow("yeni", "2024-03-06T08:00:00.000")});
    // The scripted answer goes to the first request and is held back; the second load is then
    // answered from the seeded row. The differing ids show which load filled the list.
    server.script("POST", kGrid,
                  late(ScriptedResponse::json(
                      200, Json::array({ledgerRow("eski", "2024-03-05T08:00:00.000")}))));
    auto older = controller.grid(&window);
    // The older request must already be held at the server before the second load starts,
    // otherwise the newer one could take the scripted answer.
    ASSERT_TRUE(waitUntil([this] { return server.heldCount() == 1; }));
    EXPECT_TRUE(controller.isLoading.get());

    controller.typeFilter.set(u"Gider"_qs);
    runCoroutine(controller.grid(&window));
    EXPECT_EQ(listedIds(controller), std::vector<std::string>{"yeni"});
    // The older load is still held at this point, so isLoading follows the newest load and not the
    // number of loads under way.
    EXPECT_FALSE(controller.isLoading.get());

    server.releaseHeld();
    // The older load is run to its end before the checks, so its late answer has had its chance to
    // overwrite the list.
    runCoroutine(std::move(older));
    EXPECT_EQ(listedIds(controller), std::vector<std::string>{"yeni"});
    EXPECT_FALSE(controller.isLoading.get());
}

TEST_F(LedgerController, SaveWithoutABusinessIsRefusedAndSendsNothing) {
    session.businessId.reset();
    BusinessRevenueTracking record = BusinessRevenueTracking::create();
    record.passive = true;
    // A try block instead of EXPECT_THROW, because the message text is checked as well as the
    // type.
    try {
        runCoroutine(controller.saveRecord(record));
        FAIL() << "a save without a business must be refused";
    } catch (const NoBusinessSelected& refused) {
        EXPECT_STREQ(refused.what(), "Önce bir işletme seçmelisiniz.");
    }
    EXPECT_EQ(server.requestCount(), 0u);
    // An empty journal means the refused record was not queued for a later sync either.
    EXPECT_TRUE(commands(businessBox("sync_journal")).empty());
}

TEST_F(LedgerController, SaveThroughTheKitsControllerIsRefusedToo) {
    session.businessId.reset();
    // The call goes through the base class type, so a saveRecord that merely hid the base method
    // would be bypassed here and the refusal lost.
    RecordController<BusinessRevenueTracking>& kit = controller;
    EXPECT_THROW(runCoroutine(kit.saveRecord(BusinessRevenueTracking::create())),
                 NoBusinessSelected);
    EXPECT_EQ(server.requestCount(), 0u);
}

// The session decides over the record: passive true becomes false and b2 becomes b1. As the
// session has no corporation, the record's own c9 is dropped and the key is left out of the
// request.
TEST_F(LedgerController, SaveMakesTheRecordLiveInTheSelectedBusiness) {
    session.corporationId.reset();
    BusinessRevenueTracking record = BusinessRevenueTracking::create();
    record.passive = true;
    record.businessId = u"b2"_qs;
    record.corporationId = u"c9"_qs;
    const auto saved = runCoroutine(controller.saveRecord(record));
    ASSERT_TRUE(saved);
    const Json sent = server.lastRequest().json();
    EXPECT_EQ(sent["passive"], false);
    EXPECT_EQ(sent["businessId"], "b1");
    EXPECT_FALSE(sent.contains("corporationId"));
}

// The returned bool separates "no duplicates" from "could not check", which the emptied groups
// alone cannot show. The first call fills one group, so the emptiness after the 500 proves that
// old groups are cleared on failure.
TEST_F(LedgerController, TheDuplicateCheckTellsAFailureAndEmptiesTheGroups) {
    const DateTime start = DateTime::local(2024, 3, 1);
    const DateTime end = DateTime::local(2024, 3, 7, 10);
    const std::string path = "/business-revenue-tracking/potential-duplicates";
    server.script("GET", path,
                  ScriptedResponse::json(200, Json::parse(R"([{"vendorName": "ABC"}])")));
    EXPECT_TRUE(runCoroutine(controller.fetchPotentialDuplicates(start, end)));
    ASSERT_EQ(controller.duplicateGroups.size(), 1u);

    server.script("GET", path, ScriptedResponse::json(500, Json::array()));
    EXPECT_FALSE(runCoroutine(controller.fetchPotentialDuplicates(start, end)));
    EXPECT_TRUE(controller.duplicateGroups.isEmpty());

    // Same empty body as the failed call but with status 200, so the status alone makes the result
    // true.
    server.script("GET", path, ScriptedResponse::json(200, Json::array()));
    EXPECT_TRUE(runCoroutine(controller.fetchPotentialDuplicates(start, end)));
    EXPECT_TRUE(controller.duplicateGroups.isEmpty());
}

}  // namespace
