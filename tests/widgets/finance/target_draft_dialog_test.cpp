// The month draft dialog against the test server, its comment poll driven by
// a manual clock: the month asked for, the amounts and their total, the apply
// and the poll's ends.

#include "widgets/finance/target_draft_dialog.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QLineEdit>
#include <QTest>

#include "services/finance/target_draft_service.h"
#include "support/gtest_printers.h"
#include "support/offline_fixture.h"
#include "support/run_coroutine.h"
#include "support/screen_window.h"
#include "support/snack_bar_recorder.h"
#include "util/clock.h"
#include "widgets/app_alert_box.h"
#include "widgets/app_button.h"
#include "widgets/elided_label.h"
#include "widgets/orbit_loader.h"

namespace {

// The draft, its apply call and its comment poll hang off this one path: the tests script GET on
// it, POST on "/apply" and GET on "/comment/<job>". Each then runs prepare() to load the scripted
// draft, and from there edits amounts, runs save() or moves the clock. The dialog's getters and
// the server's recorded requests are what gets checked.
const std::string kDraft = "/business-target/draft-month";
// The manual clock counts microseconds, so this is one second of it.
constexpr int64_t kDraftSecond = 1'000'000;

// Three days that differ on purpose: a plain amount, one with a holiday and a stored 900, and one
// with no amount and a stored 0. The amounts add up to 1500 + 1234.5 + 0 = 2734.5, which the total
// checks rely on.
Json draftReply(std::optional<const char*> jobId) {
    Json reply{{"items", Json::array({{{"date", "2024-04-01"}, {"amount", 1500.0}},
                                      {{"date", "2024-04-02"},
                                       {"amount", 1234.5},
                                       {"holiday", "Ramazan Bayramı"},
                                       {"existingAmount", 900}},
                                      {{"date", "2024-04-03"}, {"existingAmount", 0}}})},
               {"comment", "Taslak hazır"},
               {"lastMonthTarget", 40000},
               {"lastMonthActual", 38250.75}};
    // Without a job the key is left out altogether rather than sent as null.
    if (jobId) {
        reply["jobId"] = *jobId;
    }
    return reply;
}

class DraftDialog : public OfflineFixture, public ScreenTestWindow {
protected:
    DraftDialog() : ScreenTestWindow(900, 900) {}
    void SetUp() override { signIn(); }
    void TearDown() override {
        // Dialogs go here, while the clock members still exist; the window outlives those members,
        // so leaving it to delete its children would be too late for a dialog still polling.
        // Direct children are enough, since each deletes its own descendants; listing those as
        // well would delete them twice.
        qDeleteAll(window.findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly));
    }

    TargetDraftDialog* openDialog() {
        auto* dialog = new TargetDraftDialog;
        DialogHost::of(&window)->show(dialog);
        QCoreApplication::processEvents();
        return dialog;
    }

    // Counts over the whole test so far, so a poll that has stopped shows as a number that no
    // longer grows.
    size_t commentRequests(const std::string& job) const {
        return server.requestsTo("GET", kDraft + "/comment/" + job).size();
    }

    // Moves past one poll interval and waits for that check's answer.
    void nextPoll(TargetDraftDialog* dialog) {
        // Read before the clock moves, so that an answer arriving while events are processed still
        // counts as new. The wait's result is not asserted: if no answer comes, the caller's own
        // expectations have to show it.
        const int before = dialog->commentAnswers();
        clock.advance(3 * kDraftSecond);
        QCoreApplication::processEvents();
        waitUntil([&] { return dialog->commentAnswers() > before; });
    }

    // 15 March 2024, so the next month is April, the month of the dates in draftReply(). Declared
    // before scopedClock, which refers to it and must be destroyed first.
    ManualClock clock{DateTime::local(2024, 3, 15, 10).microsecondsSinceEpoch()};
    ScopedClock scopedClock{clock};
};

TEST_F(DraftDialog, AsksForTheNextMonthAndRollsDecemberIntoJanuary) {
    server.script("GET", kDraft, ScriptedResponse::json(200, draftReply(std::nullopt)));
    TargetDraftDialog* dialog = openDialog();
    runCoroutine(dialog->prepare());
    EXPECT_EQ(server.lastRequest().target, kDraft + "?month=2024-04");

    // December plus one month has to carry into the year: 2025-01.
    clock.set(DateTime::local(2024, 12, 20).microsecondsSinceEpoch());
    TargetDraftDialog* december = openDialog();
    server.script("GET", kDraft, ScriptedResponse::json(200, draftReply(std::nullopt)));
    runCoroutine(december->prepare());
    EXPECT_EQ(server.lastRequest().target, kDraft + "?month=2025-01");
    // Back from 2025-01 to 2024-12. The loaded draft belongs to January, so changing the month
    // drops it.
    december->shiftMonth(-1);
    EXPECT_FALSE(december->hasDraft());
    EXPECT_EQ(TargetDraftService::monthKey(december->month()), u"2024-12"_qs);
}

TEST_F(DraftDialog, ShowsTheAmountsAndATotalThatFollowsTyping) {
    server.script("GET", kDraft, ScriptedResponse::json(200, draftReply(std::nullopt)));
    TargetDraftDialog* dialog = openDialog();
    runCoroutine(dialog->prepare());
    EXPECT_EQ(dialog->amountField(u"2024-04-01"_qs)->text(), u"1.500"_qs);
    // Turkish format: a point groups thousands and a comma starts the decimals, so 1234.5 reads
    // 1.234,5.
    EXPECT_EQ(dialog->amountField(u"2024-04-02"_qs)->text(), u"1.234,5"_qs);
    EXPECT_EQ(dialog->amountField(u"2024-04-03"_qs)->text(), u"0"_qs);
    // The total sums the drafted amounts, 1500 + 1234.5 + 0; the stored 900 is not part of it.
    EXPECT_EQ(dialog->summaryText(), u"Taslak toplamı: 2.734,5   •   Geçen ay hedef: 40.000   •   "
                                     u"Geçen ay ciro: 38.250,75"_qs);
    // Only a stored amount other than 0 is told as kept.
    EXPECT_EQ(dialog->findChildren<ElidedLabel*>(u"draftExisting"_qs).size(), 1);
    EXPECT_EQ(dialog->findChildren<QWidget*>(u"draftHoliday"_qs).size(), 1);

    // Typed the Turkish way: 2.000,5 is two thousand and a half; a lone point
    // before other than three digits is a decimal point.
    QLineEdit* first = dialog->amountField(u"2024-04-01"_qs);
    // Selecting first makes the typed keys replace the old amount instead of adding to it.
    first->selectAll();
    QTest::keyClicks(first, u"2.000,5"_qs);
    // 2000.5 + 1234.5 = 3235. Matching up to the bullet also rules out stray decimals.
    EXPECT_TRUE(dialog->summaryText().startsWith(u"Taslak toplamı: 3.235   •"_qs));
    first->selectAll();
    QTest::keyClicks(first, u"1.5"_qs);
    // Here the point is a decimal one: 1.5 + 1234.5 = 1236. Read as grouping it would have given
    // 15.
    EXPECT_TRUE(dialog->summaryText().startsWith(u"Taslak toplamı: 1.236   •"_qs));
}

TEST_F(DraftDialog, AppliesEveryDayAndClosesWithTheCounts) {
    server.script("GET", kDraft, ScriptedResponse::json(200, draftReply(std::nullopt)));
    server.script("POST", kDraft + "/apply",
                  ScriptedResponse::json(200, {{"created", 2}, {"updated", 1}, {"skipped", 0}}));
    TargetDraftDialog* dialog = openDialog();
    runCoroutine(dialog->prepare());
    SnackBarRecorder bars(&window);
    QLineEdit* second = dialog->amountField(u"2024-04-02"_qs);
    second->selectAll();
    QTest::keyClicks(second, u"7,25"_qs);
    QLineEdit* third = dialog->amountField(u"2024-04-03"_qs);
    third->selectAll();
    // Empties the field. An empty amount is no error: it is sent as 0.0 below.
    QTest::keyClick(third, Qt::Key_Backspace);
    runCoroutine(dialog->save());
    const RecordedRequest sent = server.lastRequest();
    // The untouched first day is sent along with the edited ones. Comparing parsed JSON keeps
    // spacing and key order out of it.
    EXPECT_EQ(sent.json(), Json::parse(R"({"items": [{"date": "2024-04-01", "amount": 1500.0},
        {"date": "2024-04-02", "amount": 7.25}, {"date": "2024-04-03", "amount": 0.0}]})"));
    EXPECT_EQ(sent.header("Content-Type"), "application/json");
    EXPECT_TRUE(dialog->isDismissed());
    EXPECT_TRUE(
        bars.contains(u"2 hedef oluşturuldu, 1 güncellendi, 0 atlandı (dolu hedefler korunur)."_qs));
}

TEST_F(DraftDialog, SavingShowsALoaderInPlaceOfTheLabelUntilTheAnswer) {
    server.script("GET", kDraft, ScriptedResponse::json(200, draftReply(std::nullopt)));
    // The answer is held back until answerLate(), which leaves time to look at the button in
    // mid-save. A 500 is used so that the dialog stays open and the button's return can be seen.
    server.script("POST", kDraft + "/apply",
                  late(ScriptedResponse::json(500, {{"message", "Taslak kilitli"}})));
    TargetDraftDialog* dialog = openDialog();
    runCoroutine(dialog->prepare());
    // The button in the dialog now (those of earlier builds are on their way out).
    const auto saveButton = [dialog]() -> AppButton* {
        for (AppButton* button : dialog->findChildren<AppButton*>(u"draftSave"_qs)) {
            // Several buttons can carry this name at once, so visibility picks the current one.
            if (button->isVisibleTo(dialog)) {
                return button;
            }
        }
        return nullptr;
    };
    // The task is kept rather than run to its end, because it cannot finish before the held answer
    // is released.
    QCoro::Task<> saving = dialog->save();
    ASSERT_TRUE(waitUntil([this] { return server.heldCount() == 1; }));
    AppButton* busy = saveButton();
    ASSERT_NE(busy, nullptr);
    EXPECT_FALSE(busy->isEnabled());
    EXPECT_TRUE(busy->text().isEmpty());
    EXPECT_NE(busy->findChild<OrbitLoader*>(u"draftSaveProgress"_qs), nullptr);

    answerLate();
    runCoroutine(std::move(saving));
    // The button is looked up afresh, as the one seen while saving may have been replaced.
    ASSERT_TRUE(waitUntil([&saveButton] { return saveButton() != nullptr; }));
    AppButton* again = saveButton();
    EXPECT_TRUE(again->isEnabled());
    EXPECT_EQ(again->text(), u"Taslağı Kaydet"_qs);
    EXPECT_EQ(again->findChild<OrbitLoader*>(), nullptr);
    EXPECT_FALSE(dialog->isDismissed());
}

TEST_F(DraftDialog, AnUnreadableAmountIsMarkedAndNothingIsApplied) {
    server.script("GET", kDraft, ScriptedResponse::json(200, draftReply(std::nullopt)));
    TargetDraftDialog* dialog = openDialog();
    runCoroutine(dialog->prepare());
    SnackBarRecorder bars(&window);
    QLineEdit* first = dialog->amountField(u"2024-04-01"_qs);
    first->selectAll();
    // Two commas cannot be read as one number. The other two days are valid, yet they are not sent
    // either.
    QTest::keyClicks(first, u"1,500,50"_qs);
    runCoroutine(dialog->save());
    EXPECT_TRUE(server.requestsTo("POST", kDraft + "/apply").empty());
    EXPECT_TRUE(bars.contains(u"Lütfen geçerli bir sayı girin"_qs));
    EXPECT_EQ(first->toolTip(), u"Lütfen geçerli bir sayı girin"_qs);
    EXPECT_FALSE(dialog->isDismissed());
}

TEST_F(DraftDialog, ACommentStillPendingAfterSixtyChecksIsUnavailable) {
    server.script("GET", kDraft, ScriptedResponse::json(200, draftReply("j1")));
    // The -1 keeps this one script answering for the whole run of checks.
    server.script("GET", kDraft + "/comment/j1",
                  ScriptedResponse::json(200, {{"status", "PENDING"}, {"comment", nullptr}}), -1);
    TargetDraftDialog* dialog = openDialog();
    runCoroutine(dialog->prepare());
    EXPECT_EQ(dialog->aiStatus(), u"PENDING"_qs);
    for (int i = 0; i < TargetDraftDialog::kPollChecks; ++i) {
        nextPoll(dialog);
    }
    ASSERT_TRUE(waitUntil([&] { return dialog->aiStatus() == u"UNAVAILABLE"_qs; }));
    // Written as a number on purpose of the check: changing kPollChecks makes this fail even
    // though the loop follows the constant.
    EXPECT_EQ(commentRequests("j1"), 60u);
    EXPECT_EQ(dialog->findChildren<ElidedLabel*>(u"draftAiUnavailable"_qs).size(), 1);
    // Ten more intervals' worth of time must bring no further request.
    clock.advance(30 * kDraftSecond);
    QCoreApplication::processEvents();
    EXPECT_EQ(commentRequests("j1"), 60u);
}

TEST_F(DraftDialog, APendingThenReadyCommentIsShown) {
    server.script("GET", kDraft, ScriptedResponse::json(200, draftReply("j1")));
    // Two scripts for the same path are answered in the order given: the first check gets PENDING,
    // the second READY.
    server.script("GET", kDraft + "/comment/j1", ScriptedResponse::json(200, {{"status", "PENDING"}}));
    server.script("GET", kDraft + "/comment/j1",
                  ScriptedResponse::json(200, {{"status", "READY"}, {"comment", "iyi"}}));
    TargetDraftDialog* dialog = openDialog();
    runCoroutine(dialog->prepare());
    nextPoll(dialog);
    nextPoll(dialog);
    ASSERT_TRUE(waitUntil([&] { return dialog->aiStatus() == u"READY"_qs; }));
    const auto shown = dialog->findChildren<AppAlertBox*>(u"draftAiComment"_qs);
    ASSERT_EQ(shown.size(), 1);
    // The text comes from the poll's answer, not from the comment that arrived with the draft
    // itself.
    EXPECT_EQ(shown[0]->messageLabel()->text(), u"AI yorumu: iyi"_qs);
}

TEST_F(DraftDialog, ANewDraftStopsTheOldPollAndClosingStopsEveryPoll) {
    server.script("GET", kDraft, ScriptedResponse::json(200, draftReply("j1")));
    server.script("GET", kDraft + "/comment/j1", ScriptedResponse::json(200, {{"status", "PENDING"}}),
                  -1);
    server.script("GET", kDraft + "/comment/j2", ScriptedResponse::json(200, {{"status", "PENDING"}}),
                  -1);
    TargetDraftDialog* dialog = openDialog();
    runCoroutine(dialog->prepare());
    nextPoll(dialog);
    EXPECT_EQ(commentRequests("j1"), 1u);
    // The second draft brings job j2. From here j1 must stay at its single request while j2 gets
    // one per interval.
    server.script("GET", kDraft, ScriptedResponse::json(200, draftReply("j2")));
    runCoroutine(dialog->prepare());
    nextPoll(dialog);
    nextPoll(dialog);
    EXPECT_EQ(commentRequests("j1"), 1u);
    EXPECT_EQ(commentRequests("j2"), 2u);

    dialog->dismiss(false);
    // nextPoll() would not fit here, since it waits for an answer that must not come. Three
    // separate steps give a surviving poll three chances to show itself.
    for (int i = 0; i < 3; ++i) {
        clock.advance(3 * kDraftSecond);
        QCoreApplication::processEvents();
    }
    EXPECT_EQ(commentRequests("j2"), 2u);
}

TEST_F(DraftDialog, ADraftWithoutAJobStartsNoPoll) {
    server.script("GET", kDraft, ScriptedResponse::json(200, draftReply(std::nullopt)));
    TargetDraftDialog* dialog = openDialog();
    runCoroutine(dialog->prepare());
    // Ten seconds is more than three poll intervals, so a poll started by mistake would have come
    // due.
    clock.advance(10 * kDraftSecond);
    QCoreApplication::processEvents();
    EXPECT_EQ(dialog->aiStatus(), u"NONE"_qs);
    EXPECT_EQ(dialog->commentAnswers(), 0);
    EXPECT_TRUE(dialog->findChildren<AppAlertBox*>(u"draftAiComment"_qs).isEmpty());
}

}  // namespace
