// The identity repairs' controller: one run of a kind at a time, the last
// result kept, and the message of each outcome.

#include "controllers/admin/keycloak_backfill_controller.h"

#include <gtest/gtest.h>

#include "counted_sounds.h"

#include <QWidget>

#include "services/admin/keycloak_backfill_service.h"
#include "support/gtest_printers.h"
#include "support/run_coroutine.h"
#include "support/snack_bar_recorder.h"
#include "support/test_server_fixture.h"

namespace {

// The paths serve as script keys, and the business one is also compared with the path of each
// recorded request, so both must equal what the service really posts to.
const std::string kCorporationRepair = "/internal/keycloak-backfill/corporations";
const std::string kBusinessRepair = "/internal/keycloak-backfill/businesses";

// Runs the real controller and service against the test server, with a recorder for the messages
// shown in one visible window.
class KeycloakBackfillControllerTest : public TestServerFixture {
protected:
    void SetUp() override {
        window.resize(800, 600);
        window.show();
    }

    QPointer<QWidget> context() { return QPointer<QWidget>(&window); }

    // Members are built from top to bottom: bars takes the window's address and the controller a
    // reference to the service, so each must stay below what it points to.
    QWidget window;
    SnackBarRecorder bars{&window};
    KeycloakBackfillService service;
    KeycloakBackfillController controller{service};
};

// One answer and what must come of it. The corporations flag picks the endpoint, the method called
// and the result field that is read afterwards.
struct BackfillRow {
    std::string name;
    bool corporations;
    Json answer;
    QString message;
    bool isError;
};

class BackfillOutcomes : public KeycloakBackfillControllerTest,
                         public ::testing::WithParamInterface<BackfillRow> {};

TEST_P(BackfillOutcomes, AreToldWithTheCountsInTheirStyle) {
    const BackfillRow& row = GetParam();
    server.script("POST", row.corporations ? kCorporationRepair : kBusinessRepair,
                  ScriptedResponse::json(200, row.answer));
    const bool finished = row.corporations
                              ? runCoroutine(controller.backfillCorporations(context()))
                              : runCoroutine(controller.backfillBusinesses(context()));
    // True in the row with a failure too: a run that the server answered counts as finished, and
    // its failed count changes just the style of the message.
    EXPECT_TRUE(finished);
    EXPECT_EQ(bars.messages(), QStringList{row.message});
    EXPECT_EQ(bars.entries().front().isError, row.isError);
    const auto& last =
        row.corporations ? controller.lastCorporationResult : controller.lastBusinessResult;
    // The expected result is parsed from the same body, so this checks that the answer was kept
    // whole. That a missing failed count reads as 0 is checked by the message text instead.
    EXPECT_EQ(last.get(), KeycloakBackfillResult::fromJson(row.answer));
    EXPECT_FALSE(controller.corporationRunning.get() || controller.businessRunning.get());
}

INSTANTIATE_TEST_SUITE_P(
    Answers, BackfillOutcomes,
    ::testing::Values(
        BackfillRow{"corporationsAllFine",
                    true,
                    {{"created", 2}, {"skipped", 14}, {"failed", 0}},
                    u"Kurum rol onarımı tamamlandı: 2 oluşturuldu, 14 zaten vardı, 0 hata."_qs,
                    false},
        BackfillRow{"missingFailedCountsNone",
                    false,
                    {{"created", 3}, {"skipped", 1}},
                    u"İşletme grup onarımı tamamlandı: 3 oluşturuldu, 1 zaten vardı, 0 hata."_qs,
                    false},
        BackfillRow{"oneFailureIsAnError",
                    false,
                    {{"created", 0}, {"skipped", 5}, {"failed", 1}},
                    u"İşletme grup onarımı tamamlandı: 0 oluşturuldu, 5 zaten vardı, 1 hata."_qs,
                    true}),
    [](const auto& row) { return row.param.name; });

TEST_F(KeycloakBackfillControllerTest, ASecondStartWhileOneRunsIsRefusedWithoutARequest) {
    // Holding the answer keeps the first run open for as long as the test needs it to overlap with
    // the others.
    server.script("POST", kBusinessRepair,
                  ScriptedResponse::held(ScriptedResponse::json(200, Json{{"created", 1}})));
    bool first = false;
    // Starts the run without waiting for it. The pointers are parameters and not captures because
    // a coroutine copies its parameters into its frame, while the lambda object is gone once this
    // statement ends.
    [](KeycloakBackfillController* c, QPointer<QWidget> ctx, bool* out) -> QCoro::Task<> {
        *out = co_await c->backfillBusinesses(ctx);
    }(&controller, context(), &first);
    EXPECT_TRUE(controller.businessRunning.get());
    EXPECT_FALSE(runCoroutine(controller.backfillBusinesses(context())));
    // The other kind is independent.
    EXPECT_TRUE(runCoroutine(controller.backfillCorporations(context())));
    // The request travels through the event loop, so the test waits until the server holds it;
    // releasing earlier would find nothing to release.
    ASSERT_TRUE(waitUntil([this] { return server.heldCount() == 1; }));
    server.releaseHeld();
    ASSERT_TRUE(waitUntil([&first] { return first; }));
    // Counted by path, since the log also has the corporation run's request. One means that the
    // refused start sent nothing.
    size_t businessRequests = 0;
    for (const RecordedRequest& request : server.requests()) {
        businessRequests += request.path == kBusinessRepair ? 1 : 0;
    }
    EXPECT_EQ(businessRequests, 1u);
    EXPECT_FALSE(controller.businessRunning.get());
}

// Three runs in a row: one that succeeds, one refused with a message from the server, and one that
// gets no answer in time. The result of the first must outlast both failures.
TEST_F(KeycloakBackfillControllerTest, AFailedRunKeepsThePreviousResultAndSaysWhy) {
    server.script("POST", kCorporationRepair, ScriptedResponse::json(200, Json{{"created", 2}}));
    runCoroutine(controller.backfillCorporations(context()));

    server.script("POST", kCorporationRepair,
                  ScriptedResponse::json(403, Json{{"message", "Bu işlem için admin gerekir."}}));
    EXPECT_FALSE(runCoroutine(controller.backfillCorporations(context())));
    EXPECT_TRUE(bars.find(u"Bu işlem için admin gerekir."_qs)->isError);

    // The hanging script gives no answer, so the run can end only through its timeout, shortened
    // here to keep the test quick.
    ScopedTimeouts quick(Timeouts{.identityRepair = kShortTimeout});
    server.script("POST", kCorporationRepair, ScriptedResponse::hang());
    EXPECT_FALSE(runCoroutine(controller.backfillCorporations(context())));
    server.releaseHeld();
    // A timeout brings no server message to show, so the controller's own fixed text appears,
    // unlike after the 403 above.
    EXPECT_EQ(bars.messages().last(), u"Kurum rol onarımı çalıştırılamadı."_qs);
    // From the first answer, {"created": 2}, with the two missing counts read as 0.
    EXPECT_EQ(controller.lastCorporationResult.get(), (KeycloakBackfillResult{2, 0, 0}));
    EXPECT_FALSE(controller.corporationRunning.get());
}

// An answer that arrives after the screen has closed. The expected result doubles as the expected
// return value: true when there is one, false for nullopt.
struct BackfillClosedRow {
    std::string name;
    ScriptedResponse answer;
    std::optional<KeycloakBackfillResult> last;
};

class BackfillAfterTheScreenClosed : public KeycloakBackfillControllerTest,
                                     public ::testing::WithParamInterface<BackfillClosedRow> {};

TEST_P(BackfillAfterTheScreenClosed, KeepsTheOutcomeButShowsAndSoundsNothing) {
    const BackfillClosedRow& row = GetParam();
    // Must be the active service before the run starts, otherwise a total of 0 would prove
    // nothing.
    CountedSounds sounds;
    ASSERT_TRUE(sounds.isActive());
    server.script("POST", kCorporationRepair, ScriptedResponse::held(row.answer));
    QPointer<QWidget> screen(new QWidget(&window));
    // Starts as true so that the refused row passes only if the call really wrote false.
    bool finished = true;
    [](KeycloakBackfillController* c, QPointer<QWidget> ctx, bool* out) -> QCoro::Task<> {
        *out = co_await c->backfillCorporations(ctx);
    }(&controller, screen, &finished);
    ASSERT_TRUE(waitUntil([this] { return server.heldCount() == 1; }));
    // Deleted while the request is held, so the screen closes in the middle of the run and the
    // coroutine's QPointer turns null before the answer arrives.
    delete screen.data();
    server.releaseHeld();
    ASSERT_TRUE(waitUntil([this] { return !controller.corporationRunning.get(); }));
    EXPECT_EQ(finished, row.last.has_value());
    EXPECT_EQ(controller.lastCorporationResult.get(), row.last);
    EXPECT_TRUE(bars.messages().isEmpty());
    EXPECT_EQ(sounds.total(), 0);
}

// In the first row the missing skipped count becomes 0, giving {1, 0, 2}, and two failures still
// leave the run finished. In the second, the 403 leaves the result unset, as no earlier run had
// filled it.
INSTANTIATE_TEST_SUITE_P(
    , BackfillAfterTheScreenClosed,
    ::testing::Values(
        BackfillClosedRow{"Finished",
                          ScriptedResponse::json(200, Json{{"created", 1}, {"failed", 2}}),
                          KeycloakBackfillResult{1, 0, 2}},
        BackfillClosedRow{"Refused", ScriptedResponse::json(403, Json{{"message", "Yetkisiz."}}),
                          std::nullopt}),
    [](const auto& row) { return row.param.name; });

}  // namespace
