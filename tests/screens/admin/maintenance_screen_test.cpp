// The maintenance screen against the test server: the job form and its
// body, starting a job, the cached list, the logs dialog, deleting and the
// identity repair cards.

#include "screens/admin/maintenance_screen.h"

#include <gtest/gtest.h>

#include <QComboBox>
#include <QPlainTextEdit>

#include "admin_screen_fixture.h"
#include "support/gtest_printers.h"
#include "support/in_view.h"
#include "support/teardown_turns.h"
#include "widgets/admin/confirm_dialog.h"
#include "widgets/admin/identity_repair_card.h"
#include "widgets/admin/maintenance_log_tile.h"
#include "widgets/admin/maintenance_logs_dialog.h"
#include "widgets/admin/maintenance_task_card.h"
#include "widgets/admin/maintenance_task_form_dialog.h"
#include "widgets/animations/screen_switcher.h"
#include "widgets/app_button.h"
#include "widgets/app_delete_confirm_card.h"
#include "widgets/app_form_field.h"
#include "widgets/app_new_button.h"
#include "widgets/app_tag_badge.h"
#include "widgets/elided_label.h"
#include "widgets/staged_build.h"
#include "widgets/text_controller.h"

namespace {

// A job as the server stores it. The configuration is a string that itself holds JSON, so the form
// shows it as plain text; only id, name and the enabled flag differ between tests.
Json maintenanceScreenJob(const char* id, const char* name, bool enabled = true) {
    return Json{{"id", id},
                {"passive", false},
                {"name", name},
                {"taskType", "DB_BACKUP"},
                {"enabled", enabled},
                {"cronExpression", "0 0 3 * * *"},
                {"configJson", "{\"password\":\"s3cret\"}"}};
}

class MaintenanceScreenTest : public AdminScreenTest {
protected:
    // Returns once the first load is over, whether it succeeded or failed. Seeded jobs, scripted
    // replies and permissions must be in place before, because opening sends the first grid
    // request.
    MaintenanceScreen* open() {
        MaintenanceScreen* screen = show(new MaintenanceScreen);
        waitUntil([screen] { return screen->view() != MaintenanceScreen::View::FirstLoad; });
        return screen;
    }

    // Finds the first card with this name among those shown now, or null. Tests call it again
    // after a change instead of keeping a card that may have been replaced.
    static MaintenanceTaskCard* cardOf(MaintenanceScreen* screen, const QString& name) {
        for (MaintenanceTaskCard* card : screen->cards()) {
            if (card->job().name == name) {
                return card;
            }
        }
        return nullptr;
    }

    // The add control is a wrapper, so the click goes to the button inside it.
    MaintenanceTaskFormDialog* openNewForm(MaintenanceScreen* screen) {
        auto* add = screen->findChild<AppNewButton*>(QStringLiteral("maintenanceAdd"));
        press(add->button());
        return waitForDialog<MaintenanceTaskFormDialog>();
    }
};

TEST_F(MaintenanceScreenTest, ANewJobWithOnlyANameSendsOnlyWhatIsSet) {
    MaintenanceScreen* screen = open();
    MaintenanceTaskFormDialog* form = openNewForm(screen);
    ASSERT_NE(form, nullptr);
    EXPECT_EQ(form->titleLabel()->text(), u"Yeni Bakım Görevi"_qs);
    // The spaces around the name must be gone from the request: "  Gece reindeks " is sent as
    // "Gece reindeks".
    form->nameText()->setText(u"  Gece reindeks "_qs);
    press(form->findChild<AppButton*>(QStringLiteral("formSave")));
    ASSERT_TRUE(waitUntil([this] { return requestsTo("POST", "/maintenance-task") == 1; }));
    // Compared as text, so the order of the keys counts too. The empty cron expression and
    // configuration are left out, while the kind is the one the form starts with.
    EXPECT_EQ(server.lastRequest().body,
              R"({"passive":false,"name":"Gece reindeks","taskType":"DB_REINDEX","enabled":true})");
    // The list was empty before, so this one card comes from the answer to the POST.
    ASSERT_TRUE(waitUntil([screen] { return screen->cards().size() == 1; }));
    EXPECT_TRUE(bars.contains(u"Bakım görevi oluşturuldu."_qs));
    EXPECT_EQ(requestsTo("POST", "/maintenance-task/grid"), 1u);  // not reloaded
}

TEST_F(MaintenanceScreenTest, ANameOfSpacesIsRefusedInTheForm) {
    MaintenanceScreen* screen = open();
    MaintenanceTaskFormDialog* form = openNewForm(screen);
    form->nameText()->setText(u"   "_qs);
    // Saves directly instead of through the button. Three spaces count as no name: the field shows
    // the error, the form stays open and nothing is sent.
    form->save();
    EXPECT_EQ(form->nameField()->errorText(), u"Görev adı zorunludur."_qs);
    EXPECT_FALSE(form->isDismissed());
    EXPECT_EQ(requestsTo("POST", "/maintenance-task"), 0u);
}

TEST_F(MaintenanceScreenTest, ChoosingAKindChangesTheHintButNeverTheTypedConfiguration) {
    MaintenanceScreen* screen = open();
    MaintenanceTaskFormDialog* form = openNewForm(screen);
    // This hint belongs to the kind the form starts with, DB_REINDEX, as the body sent for a new
    // job shows.
    EXPECT_EQ(form->configHint(), uR"({"database":"velkora","schema":"public"})"_qs);
    EXPECT_TRUE(form->configText()->text().isEmpty());  // never prefilled
    form->configText()->setText(u"{\"kendi\":\"ayarım\"}"_qs);
    // The new kind has an empty object as its hint, so the hint visibly changes while the typed
    // text has to stay.
    form->typeBox()->setCurrentText(u"SYSTEM_UPDATE"_qs);
    EXPECT_EQ(form->configHint(), u"{}"_qs);
    EXPECT_EQ(form->configText()->text(), u"{\"kendi\":\"ayarım\"}"_qs);
    // The job is read from the form without saving it, which shows that the chosen kind would be
    // sent.
    EXPECT_EQ(form->filledJob().taskType, u"SYSTEM_UPDATE"_qs);
}

TEST_F(MaintenanceScreenTest, AnEditThatTheServerRefusesLeavesTheCardAsItWas) {
    server.seed("/maintenance-task", {maintenanceScreenJob("t1", "Yedek")});
    MaintenanceScreen* screen = open();
    ASSERT_EQ(screen->cards().size(), 1);
    // The refusal carries its own message, and that text must reach the user in place of a general
    // one.
    server.script("PUT", "/maintenance-task",
                  ScriptedResponse::json(400, Json{{"message", "Cron ifadesi geçersiz."}}));
    press(screen->cards().first()->editButton());
    auto* form = waitForDialog<MaintenanceTaskFormDialog>();
    ASSERT_NE(form, nullptr);
    EXPECT_EQ(form->titleLabel()->text(), u"Görevi Düzenle"_qs);
    EXPECT_EQ(form->nameText()->text(), u"Yedek"_qs);
    EXPECT_EQ(form->configText()->text(), u"{\"password\":\"s3cret\"}"_qs);
    // Name and cron expression are both changed, so a card updated before the server agreed would
    // show in either of the two checks at the end.
    form->nameText()->setText(u"Yedek (yeni)"_qs);
    form->cronText()->setText(u"her gece"_qs);
    form->save();
    ASSERT_TRUE(waitUntil([this] { return bars.contains(u"Cron ifadesi geçersiz."_qs); }));
    // The edit names the job it changes; without the id the request would not say which one is
    // meant.
    EXPECT_EQ(server.lastRequest().json()["id"], "t1");
    ASSERT_EQ(screen->cards().size(), 1);
    EXPECT_EQ(screen->cards().first()->job().name, u"Yedek"_qs);
    EXPECT_EQ(screen->cards().first()->job().cronExpression, u"0 0 3 * * *"_qs);
}

TEST_F(MaintenanceScreenTest, StartingAJobAcceptedLaterNamesItAndReloadsNothing) {
    server.seed("/maintenance-task", {maintenanceScreenJob("t1", "Gece yedeği")});
    MaintenanceScreen* screen = open();
    MaintenanceTaskCard* card = cardOf(screen, u"Gece yedeği"_qs);
    ASSERT_NE(card, nullptr);
    EXPECT_EQ(card->triggerButton()->text(), u"Şimdi Çalıştır"_qs);
    // The answer is held back, so the test can look at the card while the request is still under
    // way.
    server.script("POST", "/maintenance-task/t1/trigger",
                  ScriptedResponse::held(ScriptedResponse::json(202, {})));
    press(card->triggerButton());
    ASSERT_TRUE(waitUntil([this] { return server.heldCount() == 1; }));
    // Taken from the screen again, so the check also holds if the cards were built anew when the
    // job started.
    MaintenanceTaskCard* during = screen->cards().first();
    EXPECT_EQ(during->triggerButton()->text(), u"Tetikleniyor..."_qs);
    EXPECT_FALSE(during->triggerButton()->isEnabled());
    server.releaseHeld();
    ASSERT_TRUE(
        waitUntil([this] { return bars.contains(u"\"Gece yedeği\" görevi tetiklendi."_qs); }));
    // The message and the button are waited for separately, as either may come first. The empty
    // check guards first(), which must not be called on an empty list.
    ASSERT_TRUE(
        waitUntil([screen] {
            return !screen->cards().isEmpty() && screen->cards().first()->triggerButton()->isEnabled();
        }));
    // The one request is the first load; an accepted start adds none.
    EXPECT_EQ(requestsTo("POST", "/maintenance-task/grid"), 1u);
}

TEST_F(MaintenanceScreenTest, AFailingListShowsTheCachedJobsWithoutAMessage) {
    // Stored before the screen opens, so the failing load has something to fall back on. The
    // second job is disabled, which the state tag has to show from the cache as well.
    putStored(businessBox("maintenance_tasks"),
              {maintenanceScreenJob("a", "Arşiv"), maintenanceScreenJob("b", "Yedek", false)});
    server.script("POST", "/maintenance-task/grid", ScriptedResponse::json(500, {}));
    MaintenanceScreen* screen = open();
    ASSERT_EQ(screen->cards().size(), 2);
    EXPECT_EQ(
        cardOf(screen, u"Yedek"_qs)->findChild<AppTagBadge*>(QStringLiteral("taskState"))->text(),
        u"PASİF"_qs);
    // The server's failure stays silent because the cached jobs can be shown.
    EXPECT_TRUE(bars.messages().isEmpty());
}

TEST_F(MaintenanceScreenTest, LogsAreShownNewestFirstWithTheirDurationAndOnlyTheirDetails) {
    server.seed("/maintenance-task", {maintenanceScreenJob("t1", "Yedek")});
    // Seeded as old, undated, new and expected as new, old, undated: the dialog has to sort by
    // start time and put a log without one last.
    server.seed("/maintenance-log", {Json{{"id", "old"},
                                          {"taskId", "t1"},
                                          {"status", "FAILED"},
                                          {"startTime", "2024-03-14T03:00:00"},
                                          {"triggeredBy", "scheduler"},
                                          {"durationMs", 12340},
                                          {"stderr", "disk dolu"},
                                          {"exitCode", 1}},
                                     Json{{"id", "undated"}, {"taskId", "t1"}},
                                     Json{{"id", "new"},
                                          {"taskId", "t1"},
                                          {"status", "SUCCESS"},
                                          {"startTime", "2024-03-15T03:00:00"},
                                          {"triggeredBy", "ayse"}}});
    MaintenanceScreen* screen = open();
    MaintenanceLogsDialog* dialog = screen->showLogs(screen->cards().first()->job());
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(dialog->titleLabel()->text(), u"\"Yedek\" Logları"_qs);
    // Waits for the view and not just the dialog, since the tiles exist only after the logs have
    // been loaded.
    ASSERT_TRUE(
        waitUntil([dialog] { return dialog->view() == MaintenanceLogsDialog::View::Logs; }));
    const auto tiles = dialog->tiles();
    ASSERT_EQ(tiles.size(), 3);
    EXPECT_EQ(tiles[0]->startText(), u"15.03.2024 03:00:00"_qs);
    // This log has no duration, so the text ends after the name, with no separator left over.
    EXPECT_EQ(tiles[0]->triggerText(), u"ayse tarafından tetiklendi"_qs);
    // 12340 ms is shown as 12,3 seconds, with one decimal and a decimal comma.
    EXPECT_EQ(tiles[1]->triggerText(), u"scheduler tarafından tetiklendi · 12,3sn"_qs);
    EXPECT_EQ(tiles[1]->statusTag()->color(), QColor::fromRgba(0xFFFF5370));
    EXPECT_EQ(tiles[1]->statusTag()->text(), u"Başarısız"_qs);
    // The log with nothing but its ids still gets a tile: a dash for the time and question marks
    // for the status and for who started it.
    EXPECT_EQ(tiles[2]->startText(), u"—"_qs);
    EXPECT_EQ(tiles[2]->statusTag()->text(), u"?"_qs);
    EXPECT_EQ(tiles[2]->triggerText(), u"? tarafından tetiklendi"_qs);
    // This log has error output and an exit code; the newest one has neither.
    EXPECT_TRUE(tiles[1]->hasDetails());
    EXPECT_FALSE(tiles[0]->hasDetails());  // nothing to open
}

TEST_F(MaintenanceScreenTest, AnotherJobsLogsNeverShowInItsDialog) {
    server.seed("/maintenance-task",
                {maintenanceScreenJob("A", "Birinci"), maintenanceScreenJob("B", "İkinci")});
    server.seed("/maintenance-log", {Json{{"id", "a1"}, {"taskId", "A"}}});
    MaintenanceScreen* screen = open();
    MaintenanceLogsDialog* first = screen->showLogs(cardOf(screen, u"Birinci"_qs)->job());
    // The first job's log has to be on show before the second dialog opens, or there would be
    // nothing that could wrongly carry over.
    ASSERT_TRUE(waitUntil([first] { return first->tiles().size() == 1; }));
    first->dismiss();

    // With a failing load for the second job, any tile in its dialog could only be left over from
    // the first.
    server.script("GET", "/maintenance-log/by-task/B", ScriptedResponse::json(500, {}));
    MaintenanceLogsDialog* second = screen->showLogs(cardOf(screen, u"İkinci"_qs)->job());
    // Waiting for the error message makes sure that the answer has come; checked earlier, an empty
    // dialog would prove nothing.
    ASSERT_TRUE(waitUntil([this] {
        return bars.contains(u"Sunucu hatası oluştu. Lütfen daha sonra tekrar deneyin."_qs);
    }));
    EXPECT_EQ(second->view(), MaintenanceLogsDialog::View::Empty);
    EXPECT_TRUE(second->tiles().isEmpty());
}

// Goes through the three ways a deletion can end: cancelled, refused by the server, and done. Only
// the last may ask for the list again.
TEST_F(MaintenanceScreenTest, DeletingAsksOnTheScreenAndReloadsOnlyAfterSuccess) {
    server.seed("/maintenance-task",
                {maintenanceScreenJob("t1", "Yedek"), maintenanceScreenJob("t2", "Arşiv")});
    MaintenanceScreen* screen = open();
    press(cardOf(screen, u"Yedek"_qs)->deleteButton());
    EXPECT_EQ(screen->view(), MaintenanceScreen::View::DeleteConfirmation);
    auto* confirm =
        screen->findChild<AppDeleteConfirmCard*>(QStringLiteral("maintenanceDeleteCard"));
    ASSERT_NE(confirm, nullptr);
    EXPECT_EQ(confirm->findChild<ElidedLabel*>(QStringLiteral("confirmMessage"))->text(),
              u"\"Yedek\" görevini silmek istediğinizden emin misiniz? Bu işlem geri alınamaz."_qs);
    press(confirm->cancelButton());
    EXPECT_EQ(screen->view(), MaintenanceScreen::View::List);

    // This failure answers one request only; the second attempt below reaches the seeded jobs and
    // succeeds.
    server.script("DELETE", "/maintenance-task/t1", ScriptedResponse::json(500, {}));
    screen->askDelete(cardOf(screen, u"Yedek"_qs)->job());
    // Runs the deletion to its end, so the checks that follow need no waiting.
    runCoroutine(screen->confirmDelete());
    EXPECT_EQ(screen->view(), MaintenanceScreen::View::List);
    EXPECT_EQ(screen->cards().size(), 2);
    // Still just the first load: after a failure both jobs stay and the list is not asked for.
    EXPECT_EQ(requestsTo("POST", "/maintenance-task/grid"), 1u);

    // The failed attempt went back to the list, so the question has to be asked again before it
    // can be confirmed.
    screen->askDelete(cardOf(screen, u"Yedek"_qs)->job());
    runCoroutine(screen->confirmDelete());
    // One request from opening the screen and one after the successful deletion.
    EXPECT_EQ(requestsTo("POST", "/maintenance-task/grid"), 2u);
    ASSERT_EQ(screen->cards().size(), 1);
    EXPECT_EQ(screen->cards().first()->job().name, u"Arşiv"_qs);
    EXPECT_TRUE(bars.contains(u"Bakım görevi silindi."_qs));
}

TEST_F(MaintenanceScreenTest, ARepairAsksFirstAndShowsItsCounts) {
    // Two businesses give the counts expected below: none created, two already there, no errors.
    server.seed("/business", {Json{{"id", "b1"}}, Json{{"id", "b2"}}});
    MaintenanceScreen* screen = open();
    auto* card = screen->findChild<IdentityRepairCard*>(QStringLiteral("repairBusinessGroups"));
    ASSERT_NE(card, nullptr);
    // A card has no result tags until its repair has run.
    EXPECT_TRUE(card->resultTags().isEmpty());
    press(card->button());
    auto* dialog = waitForDialog<ConfirmDialog>();
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(dialog->titleLabel()->text(), u"Keycloak Grup Onarımı"_qs);
    // Only the end of the text is compared: the warning about the duration and the question
    // itself.
    EXPECT_TRUE(dialog->textLabel()->text().endsWith(
        u"\n\nİşletme sayısına göre bu işlem birkaç dakika sürebilir. Başlatılsın mı?"_qs));
    EXPECT_EQ(dialog->confirmButton()->text(), u"Başlat"_qs);
    press(dialog->confirmButton());
    ASSERT_TRUE(waitUntil([this] {
        return bars.contains(
            u"İşletme grup onarımı tamamlandı: 0 oluşturuldu, 2 zaten vardı, 0 hata."_qs);
    }));
    // Looked up again after the run, because the earlier pointer may belong to a card that has
    // been replaced.
    auto* shown = screen->findChild<IdentityRepairCard*>(QStringLiteral("repairBusinessGroups"));
    EXPECT_EQ(shown->resultTags(),
              (QStringList{u"0 oluşturuldu"_qs, u"2 zaten vardı"_qs, u"0 hata"_qs}));
    EXPECT_FALSE(shown->showsRunning());
}

TEST_F(MaintenanceScreenTest, OnlyAdministratorsSeeTheRepairCards) {
    // Set before opening, so the screen is built for a user without the administrator role.
    session.currentPermissions = UserPermissions::fromClaims({}, {});
    MaintenanceScreen* screen = open();
    EXPECT_EQ(screen->findChild<IdentityRepairCard*>(), nullptr);
    // The add button shows that the screen was really built, so the missing repair cards are not
    // just a screen that is still empty.
    EXPECT_NE(screen->findChild<AppNewButton*>(QStringLiteral("maintenanceAdd")), nullptr);
}

// Left from the screen switcher, a long job list goes over several turns, and
// a list change meanwhile builds nothing.
TEST_F(MaintenanceScreenTest, LeftFromTheSwitcherItsCardsGoOverSeveralTurns) {
    // Five turns' worth of cards, so that taking them down cannot fit into a single turn.
    const int count = 5 * MaintenanceScreen::kCardsPerTurn;
    std::vector<Json> jobs;
    for (int i = 0; i < count; ++i) {
        // Counting from 100 keeps the ids equally long for up to 900 jobs, so their order as text
        // is also their order as numbers.
        const std::string id = "t" + std::to_string(100 + i);
        jobs.push_back(maintenanceScreenJob(id.c_str(), ("Görev " + std::to_string(i)).c_str()));
    }
    server.seed("/maintenance-task", jobs);
    auto* switcher = new ScreenSwitcher;
    // The pointer turns null when the screen is destroyed, which is how the test sees the end of
    // the teardown.
    QPointer<MaintenanceScreen> screen = new MaintenanceScreen;
    switcher->setScreen(screen, u"maintenance"_qs);
    show(switcher);
    // All staged building has to be over first, since the count of running builds is used further
    // down to recognise the teardown alone.
    ASSERT_TRUE(waitUntil(
        [&] { return screen->cards().size() == count && StagedBuild::runningCount() == 0; }));
    // Created before the screen is left, so no turn of the teardown is missed.
    const TeardownTurns teardown(screen);
    ASSERT_TRUE(teardown.consents());
    // Watches a single card: it has to be there while the teardown has yet to begin and gone when
    // it is over.
    QPointer<QWidget> lastCard = screen->cards().constLast();
    // The number so far is kept, so the later check is about new requests only.
    const size_t asked = requestsTo("POST", "/maintenance-task/grid");

    switcher->setScreen(new QWidget, u"home"_qs);
    // Leaving does not destroy the screen at once: it still exists, but out of view and retired.
    ASSERT_TRUE(screen);
    EXPECT_FALSE(inView(screen));
    EXPECT_TRUE(screen->isRetired());
    EXPECT_EQ(teardown.turns(), 0) << "nothing of it goes in the turn that leaves it";
    // A retired screen may still be told to reload; the call has to finish without sending a
    // request.
    runCoroutine(screen->reload());
    EXPECT_EQ(requestsTo("POST", "/maintenance-task/grid"), asked) << "the screen loads nothing";
    // The list and the running flag change under it: no card is built.
    tasks.triggering.set(true);
    // Cards being built for the changed flag would count as a second running build.
    EXPECT_EQ(StagedBuild::runningCount(), 1) << "only the teardown's turns";
    EXPECT_TRUE(screen->cards().contains(lastCard.data()));
    // Turns the event loop until the last turn has destroyed the screen itself.
    ASSERT_TRUE(waitUntil([&] { return screen.isNull(); }));
    EXPECT_GT(teardown.turns(), 1);
    EXPECT_TRUE(lastCard.isNull());
    // Nothing staged may be left running once the screen is gone.
    EXPECT_EQ(StagedBuild::runningCount(), 0);
}

}  // namespace
