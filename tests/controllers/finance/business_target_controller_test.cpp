// The targets controller against the test server with real boxes: the month's
// query, the refused load without a business, overlapping month loads and the
// scope a new target is saved in.

#include "controllers/finance/business_target_controller.h"

#include <gtest/gtest.h>

#include <QWidget>

#include "support/gtest_printers.h"
#include "support/offline_fixture.h"
#include "support/run_coroutine.h"
#include "support/snack_bar_recorder.h"
#include "util/clock.h"

namespace {

// Drives the controller with a signed-in session and a pinned clock, then checks both ends of each
// call: the JSON that reached the scripted server and the records left in the list. The fixture's
// window is handed to grid(), so a failure has a widget to show its bar on. With the server
// stopped, the same call has to be answered from the stored box. The ids b1 and c1 are the scope
// expected in the filters and in a saved target.
const std::string kTargetGrid = "/business-target/grid";

class TargetController : public OfflineFixture {
protected:
    void SetUp() override {
        signIn();
        window.resize(640, 480);
        window.show();
    }

    // Members are built in declaration order, so the clock exists before the ScopedClock made from
    // it, and the service before its controller.
    ManualClock clock{DateTime::local(2024, 4, 2, 10).microsecondsSinceEpoch()};
    ScopedClock scopedClock{clock};
    QWidget window;
    BusinessTargetService service;
    BusinessTargetController controller{service};
};

struct MonthCase {
    DateTime inside;
    const char* first;
    const char* last;
};

TEST_F(TargetController, AsksForTheMonthBetweenItsFirstAndLastLocalMidnight) {
    // The upper bound is the midnight that starts the last day, not the one that ends it. February
    // 2024 checks the leap day, and 31 December 23:59 must stay in December instead of rolling
    // into the next year.
    const std::vector<MonthCase> cases{
        {DateTime::local(2024, 2, 14, 15), "2024-02-01T00:00:00.000", "2024-02-29T00:00:00.000"},
        {DateTime::local(2024, 12, 31, 23, 59), "2024-12-01T00:00:00.000",
         "2024-12-31T00:00:00.000"},
    };
    for (const MonthCase& month : cases) {
        runCoroutine(controller.grid(&window, month.inside));
        // Requests pile up over the loop, so back() picks the one this pass has just caused.
        const Json sent = server.requestsTo("POST", kTargetGrid).back().json();
        EXPECT_EQ(sent["filters"], Json::parse(R"([
            {"propertyName": "passive", "filterType": "equal", "filterValue": [false]},
            {"propertyName": "targetDate", "filterType": "between", "filterValue": [")" +
                                               std::string(month.first) + R"(", ")" +
                                               month.last + R"("]},
            {"propertyName": "businessId", "filterType": "equal", "filterValue": ["b1"]},
            {"propertyName": "corporationId", "filterType": "equal", "filterValue": ["c1"]}])"));
        EXPECT_EQ(sent["page"], 0);
        EXPECT_EQ(sent["pageSize"], 31);
        EXPECT_EQ(sent["sortField"], "targetDate");
        EXPECT_EQ(sent["sortOrder"], 1);
    }
}

TEST_F(TargetController, OfflineTheLastDayAtMidnightIsInTheMonth) {
    auto day = [](const char* id, const DateTime& date) {
        BusinessTarget target;
        target.id = QString::fromLatin1(id);
        target.passive = false;
        target.businessId = u"b1"_qs;
        target.corporationId = u"c1"_qs;
        target.targetDate = date;
        return target.toJson();
    };
    // Stored out of date order on purpose: the result must be sorted by targetDate, with 30 April
    // 00:00 equal to the upper bound and still included, while 1 May falls out.
    putStored(businessBox("business_targets"),
              {day("son", DateTime::local(2024, 4, 30)), day("ilk", DateTime::local(2024, 4, 1)),
               day("mayis", DateTime::local(2024, 5, 1))});
    server.stop();
    runCoroutine(controller.grid(&window, DateTime::local(2024, 4, 15)));
    ASSERT_EQ(controller.records.size(), 2u);
    EXPECT_EQ(controller.records.items()[0].id, u"ilk"_qs);
    EXPECT_EQ(controller.records.items()[1].id, u"son"_qs);
}

TEST_F(TargetController, WithoutABusinessNothingIsAskedAndTheFailureIsShown) {
    session.businessId.reset();
    SnackBarRecorder bars(&window);
    runCoroutine(controller.grid(&window, DateTime::local(2024, 4, 1)));
    EXPECT_EQ(server.requestsTo("POST", kTargetGrid).size(), 0u);
    EXPECT_TRUE(bars.contains(u"İşletme hedefleri yüklenirken bir sorun oluştu."_qs));
    // The flag has to drop on the refused path too, or the screen would go on showing a load that
    // never started.
    EXPECT_FALSE(controller.isLoading.get());
}

TEST_F(TargetController, TheLatestMonthAskedForFillsTheListWhicheverEndsLast) {
    BusinessTarget march;
    march.id = u"mart"_qs;
    BusinessTarget april;
    april.id = u"nisan"_qs;
    server.script("POST", kTargetGrid,
                  late(ScriptedResponse::json(200, Json::array({march.toJson()}))));
    server.script("POST", kTargetGrid, ScriptedResponse::json(200, Json::array({april.toJson()})));
    auto first = controller.grid(&window, DateTime::local(2024, 3, 1));
    // Waits until March's request is held at the server; otherwise April's could arrive first and
    // take the answer scripted for March.
    ASSERT_TRUE(waitUntil([this] { return server.heldCount() == 1; }));
    runCoroutine(controller.grid(&window, DateTime::local(2024, 4, 1)));
    answerLate();
    // Finishing the older load before looking at the list proves that its late answer was handled
    // and still did not replace April.
    runCoroutine(std::move(first));
    ASSERT_EQ(controller.records.size(), 1u);
    EXPECT_EQ(controller.records.items()[0].id, u"nisan"_qs);
}

TEST_F(TargetController, ANewTargetIsSavedLiveInTheSelectedScope) {
    BusinessTarget target = BusinessTarget::create();
    // Set to true so that the false in the request can only come from the save itself.
    target.passive = true;
    runCoroutine(controller.saveRecord(target));
    const Json sent = server.lastRequest().json();
    EXPECT_EQ(server.lastRequest().path, "/business-target");
    EXPECT_EQ(sent["passive"], false);
    EXPECT_EQ(sent["businessId"], "b1");
    EXPECT_EQ(sent["corporationId"], "c1");
}

}  // namespace
