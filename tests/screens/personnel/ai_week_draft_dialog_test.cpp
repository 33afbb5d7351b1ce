// The AI week draft dialog against the test application server: its target
// week, the draft's headline, rows and removals, a job that never gets ready,
// and the apply request and its answer.

#include "widgets/personnel/ai_week_draft_dialog.h"

#include <gtest/gtest.h>

#include <QCalendarWidget>

#include <functional>

#include "controllers/personnel/work_schedule_controller.h"
#include "support/gtest_printers.h"
#include "support/offline_fixture.h"
#include "support/run_coroutine.h"
#include "support/scoped_time_zone.h"
#include "support/screen_window.h"
#include "support/snack_bar_log.h"
#include "util/clock.h"
#include "widgets/app_button.h"
#include "widgets/date_field.h"
#include "widgets/date_picker_dialog.h"
#include "widgets/dialog_host.h"
#include "widgets/elided_label.h"
#include "widgets/glyph_button.h"

namespace {

// The job path ends in the jobId that SetUp() scripts as the answer to the start request; the two
// have to agree, or the polls would go to a path without a script.
const std::string kDraftStart = "/employee-work-schedule/ai-draft-week";
const std::string kDraftJob = "/employee-work-schedule/ai-draft-week/j1";

// One shift as the server would send it. An overnight row has no breakMinutes, which the dialog
// has to show as a break of 0. The employeeId and the nested note are there so that the apply test
// can see whether a row goes back with all its fields.
Json draftRow(const char* name, const char* date, bool overnight = false) {
    Json row{{"employeeName", name}, {"date", date}, {"start", "09:00"}, {"end", "17:00"},
             {"overnight", overnight}, {"employeeId", "e1"}, {"note", {{"k", 1}}}};
    if (!overnight) {
        row["breakMinutes"] = 45;
    }
    return row;
}

// nextMonday() lies strictly after the given day: Monday the 15th gives the 22nd, Sunday the 14th
// gives the 15th. pickerStart() takes the later of the week's Monday and today, so a week that
// began on the 8th opens on the 10th.
TEST(AiWeekDraftWeek, TheNextMondayIsNeverToday) {
    EXPECT_EQ(AiWeekDraftDialog::nextMonday(QDate(2026, 6, 10)), QDate(2026, 6, 15));  // Wed
    EXPECT_EQ(AiWeekDraftDialog::nextMonday(QDate(2026, 6, 15)), QDate(2026, 6, 22));  // Mon
    EXPECT_EQ(AiWeekDraftDialog::nextMonday(QDate(2026, 6, 14)), QDate(2026, 6, 15));  // Sun
    EXPECT_EQ(AiWeekDraftDialog::pickerStart(QDate(2026, 6, 8), QDate(2026, 6, 10)),
              QDate(2026, 6, 10));
    EXPECT_EQ(AiWeekDraftDialog::pickerStart(QDate(2026, 6, 15), QDate(2026, 6, 10)),
              QDate(2026, 6, 15));
}

class AiDraftDialogTest : public OfflineFixture, public ScreenTestWindow {
protected:
    AiDraftDialogTest() : ScreenTestWindow(1000, 900) {}

    void SetUp() override {
        signIn();
        server.script("POST", kDraftStart, ScriptedResponse::json(202, {{"jobId", "j1"}}));
    }

    // Shows the dialog through the window's host and runs the events once, so its widgets can be
    // looked up. Call it before prepareWith() and texts(), which use the pointer it sets.
    AiWeekDraftDialog* open() {
        dialog = new AiWeekDraftDialog(controller);
        DialogHost::of(&window)->show(dialog);
        QCoreApplication::processEvents();
        return dialog;
    }
    // Turns the event loop, the clock two seconds on each time, until `done`.
    bool pollUntil(const std::function<bool()>& done) {
        // The condition is tested before the clock moves, so one that already holds costs no time.
        // The clock counts microseconds, and the two seconds pass without real waiting.
        return waitUntil([&] {
            if (done()) {
                return true;
            }
            clock.advance(2'000'000);
            return false;
        });
    }
    // Prepares a draft whose first poll answers `answer`.
    void prepareWith(const Json& answer) {
        // The answer has to be scripted before prepare() starts the job, so that it is there for
        // the first poll.
        server.script("GET", kDraftJob, ScriptedResponse::json(200, answer));
        dialog->prepare();
        ASSERT_TRUE(pollUntil([&] { return !dialog->isLoading(); }));
    }
    // The texts of the labels with this object name. An empty list means that the dialog made no
    // such label, which tests use to show that a part is left out.
    QStringList texts(const QString& name) const {
        QStringList found;
        for (ElidedLabel* label : dialog->findChildren<ElidedLabel*>(name)) {
            found << label->text();
        }
        return found;
    }

    // Wednesday 10 June 2026 at 09:00, so the dialog's first target week starts on Monday the
    // 15th. The clock is declared before the scope that installs it, and so outlives it.
    ManualClock clock{DateTime::local(2026, 6, 10, 9).microsecondsSinceEpoch()};
    ScopedClock clockScope{clock};
    WorkScheduleService service;
    WorkScheduleController controller{service};
    AiWeekDraftDialog* dialog = nullptr;
};

// 120 days from just after midnight crosses the autumn clock change in Berlin.
class AiDraftPickerRange : public AiDraftDialogTest,
                           public ::testing::WithParamInterface<const char*> {};

TEST_P(AiDraftPickerRange, TheWeekPickerEndsOnTheHundredAndTwentiethCalendarDay) {
    // The zone has to be set before the local time on the next line is worked out.
    ScopedTimeZone zone(GetParam());
    clock.set(DateTime::local(2026, 9, 2, 0, 30).microsecondsSinceEpoch());
    open();
    // The field's signal is emitted directly, standing in for a click on it.
    Q_EMIT dialog->findChild<DateField*>(u"draftWeek"_qs)->pickRequested();
    auto* picker = waitForDialog<DatePickerDialog>();
    ASSERT_TRUE(picker);
    auto* calendar = picker->findChild<QCalendarWidget*>();
    ASSERT_TRUE(calendar);
    EXPECT_EQ(calendar->minimumDate(), QDate(2026, 9, 2));
    // 28 days reach 30 September, 31 more 31 October, 30 more 30 November and 31 more 31 December,
    // 120 in all. Adding 120 times 24 hours in Berlin would end at 23:30 on 30 December, a day
    // short.
    EXPECT_EQ(calendar->maximumDate(), QDate(2026, 12, 31));
    EXPECT_EQ(calendar->selectedDate(), QDate(2026, 9, 7));
    EXPECT_EQ(picker->titleLabel()->text(), u"Hazırlanacak haftanın herhangi bir günü"_qs);
    picker->dismiss(false);
    dialog->dismiss(false);
}

// Istanbul keeps one offset all year and serves as the plain case beside Berlin.
INSTANTIATE_TEST_SUITE_P(Zones, AiDraftPickerRange,
                         ::testing::Values("Europe/Istanbul", "Europe/Berlin"));

TEST_F(AiDraftDialogTest, AHistoryDraftIsGroupedByNameAndRowsCanAllGo) {
    open();
    EXPECT_EQ(dialog->weekStart(), QDate(2026, 6, 15));
    // Groups follow the first appearance of a name, not the alphabet, so Ayşe comes before Ali.
    // Her row of the 16th moves up to her first one, which leaves Ali's overnight row last. The
    // empty comment must produce no label.
    prepareWith({{"status", "READY"},
                 {"source", "HISTORY"},
                 {"comment", ""},
                 {"noHistory", {"Can", "Efe"}},
                 {"items", {draftRow("Ayşe", "2026-06-15"), draftRow("Ali", "2026-06-15", true),
                            draftRow("Ayşe", "2026-06-16")}}});
    EXPECT_EQ(server.requestsTo("POST", kDraftStart).front().json(),
              (Json{{"weekStart", "2026-06-15"}}));
    EXPECT_EQ(texts(u"draftHeadline"_qs), QStringList{u"Geçmiş desenden taslak • 3 vardiya"_qs});
    EXPECT_TRUE(texts(u"draftComment"_qs).isEmpty());
    EXPECT_EQ(texts(u"draftSkipped"_qs),
              QStringList{u"Geçmişi olmadığı için atlananlar: Can, Efe"_qs});
    EXPECT_EQ(texts(u"draftGroup"_qs), (QStringList{u"Ayşe"_qs, u"Ali"_qs}));
    EXPECT_EQ(texts(u"draftRowTime"_qs),
              (QStringList{u"Pzt 15.06   09:00 – 17:00"_qs, u"Sal 16.06   09:00 – 17:00"_qs,
                           u"Pzt 15.06   09:00 – 17:00 (+1 gün)"_qs}));
    EXPECT_EQ(texts(u"draftRowBreak"_qs).last(), u"Mola: 0 dk"_qs);
    EXPECT_TRUE(dialog->saveButton()->isEnabled());

    while (!dialog->items().empty()) {
        // The button is looked up anew in each round, because a removal changes the rows. The loop
        // ends only if each click takes one item away.
        dialog->findChildren<GlyphButton*>(u"draftRowRemove"_qs).front()->click();
    }
    EXPECT_EQ(texts(u"draftHeadline"_qs), QStringList{u"Geçmiş desenden taslak • 0 vardiya"_qs});
    EXPECT_EQ(texts(u"draftNone"_qs), QStringList{u"Önerilecek vardiya yok."_qs});
    EXPECT_FALSE(dialog->saveButton()->isEnabled());
    dialog->dismiss(false);
}

TEST_F(AiDraftDialogTest, AJobThatNeverGetsReadyEndsAfterNinetyPolls) {
    // The -1 keeps this answer in place for every poll, so the job stays at RUNNING until the
    // dialog gives up.
    server.script("GET", kDraftJob, ScriptedResponse::json(200, {{"status", "RUNNING"}}), -1);
    open();
    dialog->prepare();
    ASSERT_TRUE(pollUntil([&] { return !dialog->isLoading(); }));
    clock.advance(2'000'000);
    // The condition never holds, so this only turns the event loop for 30 ms after one more clock
    // step. A 91st poll would have time to arrive and spoil the count below.
    waitUntil([] { return false; }, std::chrono::milliseconds(30));
    EXPECT_EQ(server.requestsTo("GET", kDraftJob).size(), 90u);
    EXPECT_EQ(snackBarLog(&window), QStringList{u"!Taslak zamanında hazırlanamadı."_qs});
    EXPECT_TRUE(dialog->prepareButton()->isEnabled());
    EXPECT_FALSE(dialog->result());
    dialog->dismiss(false);
}

TEST_F(AiDraftDialogTest, ApplySendsTheKeptRowsAsTheyCameAndReportsZeroWithoutACount) {
    open();
    // Kept in a variable so that the request can be compared with the whole row, including the
    // fields that the dialog does not show.
    const Json kept = draftRow("Ayşe", "2026-06-15");
    prepareWith({{"status", "READY"},
                 {"source", "AI"},
                 {"comment", "Hafta içi desen"},
                 {"items", {draftRow("Ali", "2026-06-16"), kept}}});
    EXPECT_EQ(texts(u"draftHeadline"_qs), QStringList{u"AI önerisi • 2 vardiya"_qs});
    EXPECT_EQ(texts(u"draftComment"_qs), QStringList{u"Hafta içi desen"_qs});
    // Index 0 is Ali's row, so only Ayşe's is left to send.
    dialog->removeItem(0);
    // The answer carries no count, which has to be reported as 0 and not as a failure.
    server.script("POST", kDraftStart + "/apply", ScriptedResponse::json(200, Json::object()));
    QVariant closedWith;
    // Connected before save(), since the dialog closes during that call. The result is copied out
    // of the signal, so it does not have to be read from the closed dialog.
    QObject::connect(dialog, &OverlayDialog::dismissed,
                     [&closedWith](const QVariant& result) { closedWith = result; });
    runCoroutine(dialog->save());
    EXPECT_EQ(server.requestsTo("POST", kDraftStart + "/apply").front().json(),
              (Json{{"items", {kept}}}));
    EXPECT_EQ(closedWith, QVariant(true));
    EXPECT_EQ(snackBarLog(&window), QStringList{u"0 vardiya oluşturuldu."_qs});
}

TEST_F(AiDraftDialogTest, AFailedApplyKeepsTheRows) {
    open();
    prepareWith({{"status", "READY"}, {"source", "AI"}, {"items", {draftRow("Ali", "2026-06-16")}}});
    // The server's own message has to reach the user as an error, while the dialog stays open with
    // its row and an enabled save button for another try.
    server.script("POST", kDraftStart + "/apply",
                  ScriptedResponse::json(400, {{"message", "Hafta kapalı."}}));
    runCoroutine(dialog->save());
    EXPECT_FALSE(dialog->isDismissed());
    EXPECT_EQ(dialog->items().size(), 1u);
    EXPECT_TRUE(dialog->saveButton()->isEnabled());
    EXPECT_EQ(snackBarLog(&window), QStringList{u"!Hafta kapalı."_qs});
    dialog->dismiss(false);
}

}  // namespace
