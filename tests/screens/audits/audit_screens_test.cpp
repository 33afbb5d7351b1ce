// The audit screens under the offscreen platform against the test server with
// real boxes, found by object name.

#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>
#include <QCoreApplication>
#include <QFrame>
#include <QPointer>
#include <QScrollArea>
#include <QScrollBar>
#include <QTabBar>

#include "config/app_colors.h"
#include "config/app_icons.h"
#include "config/app_theme.h"
#include "config/app_theme_installer.h"
#include "config/app_tokens.h"
#include "config/theme_resolver.h"
#include "controllers/audits/audit_controllers.h"
#include "controllers/personnel/employee_controller.h"
#include "screens/audits/audit_category_list_screen.h"
#include "screens/audits/audit_check_history_screen.h"
#include "screens/audits/audit_check_in_screen.h"
#include "screens/audits/audit_screen.h"
#include "support/background_work.h"
#include "support/gtest_printers.h"
#include "support/in_view.h"
#include "support/offline_fixture.h"
#include "support/run_coroutine.h"
#include "support/screen_window.h"
#include "support/scroll_to_end.h"
#include "support/snack_bar_recorder.h"
#include "support/teardown_turns.h"
#include "util/user_permissions.h"
#include "widgets/animations/reveal_in.h"
#include "widgets/animations/screen_switcher.h"
#include "widgets/app_choice_chip.h"
#include "widgets/app_icon_action.h"
#include "widgets/app_loader.h"
#include "widgets/app_primary_button.h"
#include "widgets/app_tag_badge.h"
#include "widgets/audits/audit_dialogs.h"
#include "widgets/audits/audit_mine_panel.h"
#include "widgets/audits/audit_status.h"
#include "widgets/dialog_host.h"
#include "widgets/elided_label.h"
#include "widgets/gradual_teardown.h"
#include "widgets/staged_build.h"
#include "widgets/text_controller.h"

#include <algorithm>
#include <map>

namespace {

// Three rows in a fixed order: i1 under k1 and i2 under k2, then i3 under k9, which the tests do
// not seed as a heading. Just i2 is late, so its group is expected first although it stands second
// here. Several tests read i2 as dueItems.at(1), so a change of order breaks them.
Json screenDueRows() {
    return Json::parse(R"([
        {"item":{"id":"i1","categoryId":"k1","title":"Raf"},"due":false},
        {"item":{"id":"i2","categoryId":"k2","title":"Kapı"},"due":true},
        {"item":{"id":"i3","categoryId":"k9","title":"Pencere"},"due":false}])");
}

// `count` due rows without a heading (one "Diğer" card), every other one late.
Json manyDueRows(int count) {
    Json rows = Json::array();
    for (int i = 0; i < count; ++i) {
        const std::string n = std::to_string(i);
        rows.push_back(Json{{"item", {{"id", "i" + n}, {"title", "Madde " + n},
                                      {"detail", "Raf ve kapı kontrolü"}}},
                            {"due", i % 2 == 0}});
    }
    return rows;
}

class AuditScreens : public OfflineFixture, public ScreenTestWindow {
protected:
    AuditScreens() : ScreenTestWindow(1000, 700) {}

    void SetUp() override {
        // The permissions are set after signing in, so these are the ones the screens find. The
        // claim names business b1, the same id the seeded headings carry.
        signIn();
        session.currentPermissions =
            UserPermissions::fromClaims({u"/BUSINESS_b1/AuditManager/Admin"_qs}, {});
    }

    // Screens and dialogs go first: they hold on to the controllers and
    // services below, which outlive them only until this fixture's members
    // go. Loads nobody awaited end before the services do.
    void TearDown() override {
        // Guarded pointers, because deleting one widget can delete another in the list through its
        // parent. The pointer is then null, and deleting null does nothing.
        QList<QPointer<QWidget>> shown;
        if (DialogHost* host = DialogHost::of(&window)) {
            // Dialogs are listed ahead of the window's own children, so each is deleted before the
            // host or screen it may depend on.
            for (OverlayDialog* dialog : host->dialogs()) {
                shown.append(dialog);
            }
        }
        // Direct children are enough, as Qt deletes everything below them along with them.
        for (QWidget* child : window.findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly)) {
            shown.append(child);
        }
        for (const QPointer<QWidget>& widget : shown) {
            delete widget.data();  // none when an earlier one took it along
        }
        // The order matters here. The first settle lets the deletions above take effect, then held
        // answers are released, since a request still waiting for one would keep the background
        // work from ending. The last settle delivers what that work posted while it finished, with
        // the controllers and services still alive.
        settle();
        server.releaseHeld();
        EXPECT_TRUE(waitForBackgroundWork());
        settle();
    }

    // Runs pending events and then sends the deferred deletes explicitly, as processEvents alone
    // can leave objects given to deleteLater() alive. Lookups by object name need this: without it
    // they could still find rows and cards that have already been replaced.
    void settle() {
        QCoreApplication::processEvents();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }

    // Declaration order is part of the set-up. Services come first, then their registry entries,
    // then the controllers built on them and the controllers' own entries. Members are destroyed
    // in reverse, so a registry entry goes before the object it points to, and a controller before
    // its service.
    SnackBarRecorder bars{&window};
    AuditCategoryService categoryService;
    AuditCheckItemService itemService;
    AuditCheckEntryService entryService;
    EmployeeService employeeService;
    Registry::ScopedOverride<AuditCategoryService> o1{categoryService};
    Registry::ScopedOverride<AuditCheckItemService> o2{itemService};
    Registry::ScopedOverride<AuditCheckEntryService> o3{entryService};
    Registry::ScopedOverride<EmployeeService> o4{employeeService};
    EmployeeController employees{employeeService};
    AuditCategoryController headings{categoryService, itemService};
    AuditCheckItemController items{itemService};
    AuditCheckEntryController entries{entryService};
    Registry::ScopedOverride<EmployeeController> o5{employees};
    Registry::ScopedOverride<AuditCategoryController> o6{headings};
    Registry::ScopedOverride<AuditCheckItemController> o7{items};
    Registry::ScopedOverride<AuditCheckEntryController> o8{entries};
};

// --- pure parts ---------------------------------------------------------------

TEST(AuditCheckInGroups, DueGroupsFirstAndUnknownHeadingsAsOther) {
    std::vector<AuditCheckItemDue> rows;
    for (const Json& row : screenDueRows()) {
        rows.push_back(AuditCheckItemDue::fromJson(row));
    }
    // An item without any heading, as against k9 above, which names a heading that is not known.
    // Both end up titled "Diğer" but in separate groups, which is why four groups are expected and
    // not three.
    rows.push_back(AuditCheckItemDue{AuditCheckItem{.id = u"i4"_qs}, false});
    // A second k1 row, apart from the first one in the input. It has to join the Depo group behind
    // i1, so rows are gathered by heading and not just by standing next to each other.
    rows.push_back(AuditCheckItemDue{AuditCheckItem{.id = u"i5"_qs, .categoryId = u"k1"_qs}, false});
    const std::vector<AuditCategory> known{{.id = u"k1"_qs, .name = u"Depo"_qs},
                                           {.id = u"k2"_qs, .name = u"Giriş"_qs}};
    const auto groups = AuditCheckInScreen::groupsOf(rows, known);
    ASSERT_EQ(groups.size(), 4u);
    // Giriş holds the late row i2 and moves to the front. The groups without a late row follow in
    // the order their headings first appear in the rows: k1, k9, none.
    EXPECT_EQ(groups[0].name, u"Giriş"_qs);
    EXPECT_EQ(groups[1].name, u"Depo"_qs);
    ASSERT_EQ(groups[1].rows.size(), 2u);
    EXPECT_EQ(groups[1].rows[1].item->id, u"i5"_qs);
    EXPECT_EQ(groups[2].name, u"Diğer"_qs);  // k9 is not among the headings
    EXPECT_EQ(groups[3].name, u"Diğer"_qs);  // no heading at all
}

TEST(AuditTrend, SharesOfTheNewestTen) {
    const auto entriesOf = [](const std::vector<const char*>& statuses) {
        std::vector<AuditCheckEntry> list;
        for (const char* status : statuses) {
            list.push_back(AuditCheckEntry{.status = QString::fromUtf8(status)});
        }
        return list;
    };
    // Round brackets choose the constructor that takes a count, giving seven copies of the text.
    std::vector<const char*> twelve(7, "SUCCESS");
    // Twelve entries, of which the first ten count: seven successes, two missing and one failed
    // make 70, 20 and 10 percent. The last two failures fall outside the ten; had they counted,
    // success would be 7 of 12, about 58 percent.
    twelve.insert(twelve.end(), {"MISSING", "MISSING", "FAILED", "FAILED", "FAILED"});
    EXPECT_EQ(AuditCheckHistoryScreen::trendTexts(entriesOf(twelve)),
              QStringList({u"%70"_qs, u"%20"_qs, u"%10"_qs}));
    // The shares come in the fixed order success, missing, failed, whatever order the entries
    // have. Each third is shown as 33, so the three need not add up to 100.
    EXPECT_EQ(AuditCheckHistoryScreen::trendTexts(entriesOf({"FAILED", "SUCCESS", "MISSING"})),
              QStringList({u"%33"_qs, u"%33"_qs, u"%33"_qs}));
    // A status outside the three known ones still counts towards the total. One success among two
    // entries is therefore 50 percent, and the other half appears in none of the shares.
    EXPECT_EQ(AuditCheckHistoryScreen::trendTexts(entriesOf({"SUCCESS", "OTHER"})),
              QStringList({u"%50"_qs, u"%0"_qs, u"%0"_qs}));
}

TEST(AuditStatusTexts, LabelsOfEachResult) {
    // The second argument picks the dark or light theme and bears on the colour, so the labels are
    // checked with either. A status the table does not know is shown as it came, while a missing
    // one gets a label of its own.
    EXPECT_EQ(auditStatusInfo(u"SUCCESS"_qs, true).label, u"Başarılı"_qs);
    EXPECT_EQ(auditStatusInfo(u"MISSING"_qs, true).label, u"Eksik"_qs);
    EXPECT_EQ(auditStatusInfo(u"FAILED"_qs, false).label, u"Başarısız"_qs);
    EXPECT_EQ(auditStatusInfo(u"LATER"_qs, false).label, u"LATER"_qs);
    EXPECT_EQ(auditStatusInfo(std::nullopt, false).label, u"Belirsiz"_qs);
}

// --- headings -----------------------------------------------------------------

TEST_F(AuditScreens, ScopeChipsReloadAndTheBusinessChipClearsTheEmployee) {
    auto* screen = show(new AuditCategoryListScreen({}));
    ASSERT_TRUE(waitUntil([&] { return server.requestsTo("POST", "/audit-category/grid").size() == 1; }));
    // Seeing the request at the server says nothing about its answer having been taken in. Waiting
    // for the load to end as well keeps the first load from overlapping the one the click starts.
    ASSERT_TRUE(waitUntil([&] { return !headings.isLoading(); }));

    screen->employeeChip()->click();
    ASSERT_TRUE(waitUntil([&] { return server.requestsTo("POST", "/audit-category/grid").size() == 2; }));
    // The employee is set on the controller directly, without going through a picker. The next
    // load then has to carry the choice, which shows as two filters in the third request, at index
    // 2.
    headings.selectedEmployeeId.set(u"e1"_qs);
    screen->employeeChip()->click();  // the chosen chip again still reloads
    ASSERT_TRUE(waitUntil([&] { return server.requestsTo("POST", "/audit-category/grid").size() == 3; }));
    EXPECT_EQ(server.requestsTo("POST", "/audit-category/grid").at(2).json()["filters"].size(), 2u);

    screen->businessChip()->click();
    ASSERT_TRUE(waitUntil([&] { return server.requestsTo("POST", "/audit-category/grid").size() == 4; }));
    // Going back to the business must also drop the employee chosen before, or a later load could
    // still be narrowed to e1.
    EXPECT_FALSE(headings.selectedEmployeeId());
    EXPECT_EQ(headings.scope(), AuditCategoryScope::Business);
}

TEST_F(AuditScreens, AFailedEditLeavesTheListedHeadingAsItWas) {
    server.seed("/audit-category", {Json{{"id", "k1"}, {"passive", false}, {"businessId", "b1"},
                                         {"name", "Mutfak"}}});
    auto* screen = show(new AuditCategoryListScreen({}));
    ASSERT_TRUE(waitUntil([&] { return headings.categories.size() == 1 && !headings.isLoading(); }));

    // The coroutine is started but not awaited yet, because it finishes when the dialog closes and
    // the dialog still has to be filled in. It is run to its end after save() below.
    auto editing = screen->showCategoryFormDialog(headings.categories.at(0));
    auto* dialog = waitForDialogOn<AuditCategoryFormDialog>(window);
    ASSERT_TRUE(dialog);
    dialog->nameText()->setText(u"Depo"_qs);
    // A body that is no heading: the client never learns what the server kept.
    server.script("PUT", "/audit-category", ScriptedResponse::json(200, Json::array({1})));
    // The scripted answer has status 200 but a body that is not a heading, and the edit has to
    // count as failed all the same. The list must go on showing "Mutfak" and not the "Depo" typed
    // into the dialog.
    dialog->save();
    runCoroutine(std::move(editing));
    EXPECT_EQ(headings.categories.at(0).name, u"Mutfak"_qs);
    EXPECT_TRUE(bars.contains(u"Güncelleme başarısız."_qs));
}

TEST_F(AuditScreens, EditingAHeadingOfAnUnknownEmployeeCannotBeSaved) {
    // The heading names an employee that nothing in this test supplies. The dialog is opened with
    // the business scope, yet the heading's own employee decides, so the employee chip is the
    // checked one.
    auto* dialog = new AuditCategoryFormDialog(
        AuditCategory{.id = u"k1"_qs, .employeeId = u"gone"_qs, .name = u"Kasa"_qs},
        AuditCategoryScope::Business, std::nullopt);
    DialogHost::open(&window, dialog);
    // With its employee unresolved the scope is not valid, and that alone blocks saving, since the
    // heading has a name. The business chip is disabled too, so the user cannot get round it by
    // switching the scope.
    EXPECT_FALSE(dialog->scopeValid());
    EXPECT_FALSE(dialog->saveButton()->isEnabled());
    EXPECT_FALSE(dialog->businessChip()->isEnabled());
    EXPECT_TRUE(dialog->employeeChip()->isChecked());
    dialog->dismiss();
}

TEST_F(AuditScreens, ACopiedHeadingIsListedOnceTheCopyDialogCloses) {
    server.seed("/audit-category", {Json{{"id", "k1"}, {"passive", false}, {"businessId", "b1"},
                                         {"name", "Mutfak"}}});
    server.seed("/audit-check-item", {Json{{"id", "i1"}, {"passive", false}, {"categoryId", "k1"},
                                           {"title", "Ocak"}}});
    auto* screen = show(new AuditCategoryListScreen({}));
    ASSERT_TRUE(waitUntil([&] { return headings.categories.size() == 1 && !headings.isLoading(); }));
    // Counts the loads made so far, so the checks below measure just what each dialog adds:
    // nothing when it is dismissed, one load after a copy.
    const size_t loadsBefore = server.requestsTo("POST", "/audit-category/grid").size();

    // Closed without copying: nothing to list again.
    auto cancelled = screen->showCopySheet(headings.categories.at(0));
    auto* dialog = waitForDialog<AuditCategoryCopyDialog>();
    ASSERT_TRUE(dialog);
    dialog->dismiss();
    runCoroutine(std::move(cancelled));
    EXPECT_EQ(server.requestsTo("POST", "/audit-category/grid").size(), loadsBefore);

    auto copying = screen->showCopySheet(headings.categories.at(0));
    dialog = waitForDialog<AuditCategoryCopyDialog>();
    ASSERT_TRUE(dialog);
    // The dialog's submit runs first, as it copies the heading and closes the dialog. The screen's
    // own coroutine waits for that close and loads the list afterwards, so running them the other
    // way round would wait for a dialog nobody submits.
    runCoroutine(dialog->submit());
    runCoroutine(std::move(copying));
    EXPECT_EQ(server.requestsTo("POST", "/audit-category/grid").size(), loadsBefore + 1);
    ASSERT_EQ(headings.categories.size(), 2u);
    // Both headings may look alike, so the ids are compared to show that the copy is a record of
    // its own. The message below counts the one item seeded under k1.
    EXPECT_NE(headings.categories.at(0).id, headings.categories.at(1).id);
    EXPECT_TRUE(bars.contains(u"1 kontrol maddesi kopyalandı."_qs));
}

// --- items --------------------------------------------------------------------

TEST_F(AuditScreens, TheIntervalStepperStopsAtZero) {
    auto* dialog = new AuditCheckItemFormDialog(std::nullopt, u"k1"_qs);
    DialogHost::open(&window, dialog);
    // A new item starts at interval 0, which stands for a check done once. The minus button is
    // disabled there, and stepInterval(-1) called directly must also leave it at 0, so the limit
    // does not rest on the button alone.
    EXPECT_EQ(dialog->intervalLabel()->text(), u"Tek seferlik kontrol"_qs);
    EXPECT_FALSE(dialog->minusButton()->isEnabled());
    dialog->stepInterval(-1);
    EXPECT_EQ(dialog->interval(), 0);
    dialog->titleText()->setText(u"  Kapı  "_qs);
    // An interval of 0 is left out of the filled item and not stored as the number 0. After three
    // steps up from 0 the field holds 3.
    EXPECT_FALSE(dialog->filledItem().repeatIntervalDays);
    for (int i = 0; i < 3; ++i) {
        dialog->stepInterval(1);
    }
    EXPECT_EQ(dialog->intervalLabel()->text(), u"Her 3 günde bir"_qs);
    EXPECT_TRUE(dialog->minusButton()->isEnabled());
    const AuditCheckItem filled = dialog->filledItem();
    EXPECT_EQ(filled.repeatIntervalDays, 3);
    // The title was typed with spaces on both sides, and they are cut off when the item is filled.
    EXPECT_EQ(filled.title, u"Kapı"_qs);
    EXPECT_EQ(filled.categoryId, u"k1"_qs);
    dialog->dismiss();
}

TEST_F(AuditScreens, TheIntervalStepperShowsAMinusAndItsFigureBetweenTheIcons) {
    auto* dialog = new AuditCheckItemFormDialog(std::nullopt, u"k1"_qs);
    DialogHost::open(&window, dialog);
    dialog->stepInterval(1);
    // The layout has to run before positions are read, otherwise the widgets may not yet stand
    // where they will be shown.
    QApplication::processEvents();
    auto* minus = qobject_cast<AppIconAction*>(dialog->minusButton());
    ASSERT_NE(minus, nullptr);
    EXPECT_EQ(minus->glyph(), AppIcons::glyph(u"remove"));
    EXPECT_NE(minus->glyph(), AppIcons::kDelete);
    auto* count = dialog->findChild<QWidget*>(u"auditIntervalCount"_qs);
    auto* plus = dialog->findChild<QWidget*>(u"auditIntervalPlus"_qs);
    ASSERT_NE(count, nullptr);
    ASSERT_NE(plus, nullptr);
    // Mapped to window coordinates because a widget's own position is relative to its parent, and
    // the three need not share one. The comparison allows one pixel, as the centres of an even and
    // an odd height can differ by rounding.
    const auto middle = [](QWidget* widget) {
        return widget->mapTo(widget->window(), widget->rect().center()).y();
    };
    EXPECT_NEAR(middle(count), middle(minus), 1);
    EXPECT_NEAR(middle(count), middle(plus), 1);
    dialog->dismiss();
}

TEST_F(AuditScreens, QuickCheckInSavesOnlyWithAResultAndNotWhileASubmitRuns) {
    auto* dialog = new AuditQuickCheckInDialog(AuditCheckItem{.id = u"i1"_qs, .title = u"Raf"_qs},
                                               QPointer<QWidget>(&window));
    // The coroutine ends when the dialog closes. It is kept so that the end of the test can wait
    // for the dialog to close by itself after recording; no dismiss() is called here.
    auto shown = DialogHost::open(&window, dialog);
    EXPECT_FALSE(dialog->saveButton()->isEnabled());
    dialog->selector()->chip(u"MISSING"_qs)->click();
    EXPECT_TRUE(dialog->saveButton()->isEnabled());
    // A second click on a plain checkable chip would clear it. Here the choice must stay, or the
    // save button would be enabled with no result behind it.
    dialog->selector()->chip(u"MISSING"_qs)->click();  // the chosen result stays chosen
    EXPECT_EQ(dialog->selector()->selected(), u"MISSING"_qs);

    // Holding the answer keeps the submit under way for as long as the test needs, so the disabled
    // button can be checked without racing the server.
    server.script("POST", "/audit-check-entry",
                  ScriptedResponse::held(ScriptedResponse::json(201, Json{{"id", "x1"}})));
    auto submitting = dialog->submit();
    // A held count of 1 shows that the request has reached the server and that the submit is now
    // waiting for its answer.
    ASSERT_TRUE(waitUntil([&] { return server.heldCount() == 1; }));
    EXPECT_FALSE(dialog->saveButton()->isEnabled());
    server.releaseHeld();
    runCoroutine(std::move(submitting));
    runCoroutine(std::move(shown));  // closed once recorded
    EXPECT_EQ(server.requestsTo("POST", "/audit-check-entry").at(0).json()["status"], "MISSING");
}

// --- check-in -----------------------------------------------------------------

TEST_F(AuditScreens, ARecordedRowShowsDoneAndAFailedOneKeepsItsInputs) {
    // The -1 keeps this answer in place for repeated requests. It goes on naming i2 as late even
    // after its result is recorded further down.
    server.script("GET", "/audit-check-item/due", ScriptedResponse::json(200, screenDueRows()), -1);
    auto* screen = show(new AuditCheckInScreen({}));
    ASSERT_TRUE(waitUntil([&] { return items.dueItems.size() == 3 && !items.isDueLoading(); }));
    // The rows are built after the load has ended, so the event loop gets a turn before a row's
    // button is looked up.
    settle();
    ASSERT_TRUE(screen->saveButtonOf(u"i2"_qs));
    EXPECT_FALSE(screen->saveButtonOf(u"i2"_qs)->isEnabled());

    screen->choose(u"i2"_qs, u"FAILED"_qs);
    screen->noteOf(u"i2"_qs)->setText(u"kilit bozuk"_qs);
    EXPECT_TRUE(screen->saveButtonOf(u"i2"_qs)->isEnabled());
    // A success status with a body that is not an entry. The submit must treat this as a failure,
    // tell the user and leave the chosen result and the note for another try.
    server.script("POST", "/audit-check-entry", ScriptedResponse::json(200, Json::array({1})));
    runCoroutine(screen->submit(u"i2"_qs));
    settle();
    EXPECT_TRUE(bars.contains(u"Kontrol sonucu kaydedilemedi."_qs));
    // The button and the note are looked up again and not kept from before, as the row may have
    // been built anew in the meantime.
    ASSERT_TRUE(screen->saveButtonOf(u"i2"_qs));
    EXPECT_TRUE(screen->saveButtonOf(u"i2"_qs)->isEnabled());
    EXPECT_EQ(screen->noteOf(u"i2"_qs)->text(), u"kilit bozuk"_qs);

    server.script("POST", "/audit-check-entry", ScriptedResponse::json(201, Json{{"id", "x1"}}));
    runCoroutine(screen->submit(u"i2"_qs));
    // Settling inside the wait lets the row be replaced by its done form and removes the old one.
    // Otherwise the save button could still be found afterwards.
    ASSERT_TRUE(waitUntil([&] {
        settle();
        return screen->findChild<QWidget*>(u"auditDoneBadge"_qs) != nullptr;
    }));
    EXPECT_EQ(screen->saveButtonOf(u"i2"_qs), nullptr);
    // The scripted list still calls i2 due, so this value comes from the recorded result and not
    // from a fresh load.
    EXPECT_EQ(items.dueItems.at(1).due, false);
    // The last of the two posts, which shows that the note typed before the failed attempt was
    // sent again with the second one.
    EXPECT_EQ(server.requestsTo("POST", "/audit-check-entry").back().json()["note"], "kilit bozuk");
}

TEST_F(AuditScreens, AResultThatNeverReachedTheServerIsToldAndTheRowKeepsItsInputs) {
    server.script("GET", "/audit-check-item/due", ScriptedResponse::json(200, screenDueRows()));
    auto* screen = show(new AuditCheckInScreen({}));
    ASSERT_TRUE(waitUntil([&] { return items.dueItems.size() == 3 && !items.isDueLoading(); }));
    settle();
    screen->choose(u"i2"_qs, u"MISSING"_qs);
    screen->noteOf(u"i2"_qs)->setText(u"menteşe gevşek"_qs);
    // The employee load must be over before the server stops. The messages are compared as a whole
    // list below, and a load cut off halfway could add a failure message of its own.
    ASSERT_TRUE(waitUntil([&] {
        return server.requestsTo("POST", "/employee/grid").size() == 1 && !employees.isLoading();
    }));
    server.stop();
    runCoroutine(screen->submit(u"i2"_qs));
    settle();
    EXPECT_EQ(bars.messages(), QStringList{u"Kontrol sonucu kaydedilemedi."_qs});
    ASSERT_TRUE(screen->saveButtonOf(u"i2"_qs));
    EXPECT_TRUE(screen->saveButtonOf(u"i2"_qs)->isEnabled());
    EXPECT_EQ(screen->noteOf(u"i2"_qs)->text(), u"menteşe gevşek"_qs);
    EXPECT_EQ(screen->findChild<QWidget*>(u"auditDoneBadge"_qs), nullptr);
    // Nothing was recorded, so the item stays due in the controller as well, and the row on the
    // screen agrees with it.
    EXPECT_EQ(items.dueItems.at(1).due, true);
}

TEST_F(AuditScreens, ARowRecordedWithNoBusinessSelectedShowsDone) {
    // The business is cleared before the screen is made, so the load and the submit both run
    // without one.
    session.businessId.reset();
    server.script("GET", "/audit-check-item/due", ScriptedResponse::json(200, screenDueRows()), -1);
    auto* screen = show(new AuditCheckInScreen({}));
    ASSERT_TRUE(waitUntil([&] { return items.dueItems.size() == 3 && !items.isDueLoading(); }));
    settle();
    screen->choose(u"i2"_qs, u"SUCCESS"_qs);
    // The answer names the item but no business, just as the request did. The row still has to be
    // taken as done.
    server.script("POST", "/audit-check-entry",
                  ScriptedResponse::json(201, Json{{"id", "x1"}, {"checkItemId", "i2"}}));
    runCoroutine(screen->submit(u"i2"_qs));
    ASSERT_TRUE(waitUntil([&] {
        settle();
        return screen->findChild<AppTagBadge*>(u"auditDoneBadge"_qs) != nullptr;
    }));
    EXPECT_EQ(screen->findChild<AppTagBadge*>(u"auditDoneBadge"_qs)->text(), u"Bugün tamamlandı"_qs);
    EXPECT_EQ(screen->saveButtonOf(u"i2"_qs), nullptr);
    EXPECT_TRUE(bars.contains(u"Kontrol sonucu kaydedildi."_qs));
    EXPECT_FALSE(bars.contains(u"Kontrol sonucu kaydedilemedi."_qs));
    // The key is left out of the request altogether, not sent as null or as an empty text.
    EXPECT_FALSE(server.requestsTo("POST", "/audit-check-entry").at(0).json().contains("businessId"));
}

TEST_F(AuditScreens, TodayTitlesItsGroupsByHeadingWithoutTheHeadingsTab) {
    server.script("GET", "/audit-check-item/due", ScriptedResponse::json(200, screenDueRows()), -1);
    server.seed("/audit-category",
                {Json{{"id", "k1"}, {"passive", false}, {"businessId", "b1"}, {"name", "Depo"}},
                 Json{{"id", "k2"}, {"passive", false}, {"businessId", "b1"}, {"name", "Giriş"}}});
    show(new AuditScreen);
    // Reads the card titles as they stand at the moment of the call, so a wait can ask again after
    // each settle.
    const auto groupNames = [&] {
        QStringList names;
        for (ElidedLabel* name : window.findChildren<ElidedLabel*>(u"auditGroupName"_qs)) {
            names.append(name->text());
        }
        return names;
    };
    // Cards of earlier builds of the list go with the deferred deletes.
    const QStringList expected{u"Giriş"_qs, u"Depo"_qs, u"Diğer"_qs};
    EXPECT_TRUE(waitUntil([&] {
        settle();
        return groupNames() == expected;
    })) << groupNames().join(u", "_qs).toStdString();
    // Only the first tab has been shown, so this one load was made by the check-in itself to name
    // its groups. A second request would mean that building the headings tab had also asked.
    EXPECT_EQ(server.requestsTo("POST", "/audit-category/grid").size(), 1u);
}

TEST_F(AuditScreens, HeadingsAnsweredAfterTheRowsNameTheCardsInPlace) {
    // Two headings of forty rows each, whose names come while the rows do.
    Json due = Json::array();
    for (const std::string heading : {"k1", "k2"}) {
        for (int i = 0; i < 40; ++i) {
            const std::string title = heading + "-" + std::to_string(i);
            due.push_back(
                Json{{"item", {{"id", "i" + title}, {"categoryId", heading}, {"title", title}}},
                     {"due", false}});
        }
    }
    server.script("GET", "/audit-check-item/due", ScriptedResponse::json(200, due), -1);
    // The names are held back so that the rows come first. The cards then have to start under a
    // stand-by title and take their real one later.
    server.script(
        "POST", "/audit-category/grid",
        ScriptedResponse::held(ScriptedResponse::json(
            200,
            Json::array(
                {Json{{"id", "k1"}, {"passive", false}, {"businessId", "b1"}, {"name", "Depo"}},
                 Json{{"id", "k2"},
                      {"passive", false},
                      {"businessId", "b1"},
                      {"name", "Giriş"}}}))));
    auto* screen = show(new AuditCheckInScreen({}));
    const auto groupNames = [&] {
        QStringList names;
        for (ElidedLabel* name : screen->findChildren<ElidedLabel*>(u"auditGroupName"_qs)) {
            names.append(name->text());
        }
        return names;
    };
    // Both conditions together catch the state the test is about: the headings are asked for but
    // unanswered, and at least one card is already built.
    ASSERT_TRUE(waitUntil([&] { return server.heldCount() == 1 && !groupNames().isEmpty(); }));
    EXPECT_EQ(groupNames().front(), u"Diğer"_qs);
    // A guarded pointer turns null when its row is deleted. After the names have come, a null here
    // would mean that the list was built again and not just renamed.
    QList<QPointer<QWidget>> builtBefore;
    for (QWidget* row : screen->findChildren<QWidget*>(u"auditCheckInRow"_qs)) {
        builtBefore.append(row);
    }

    server.releaseHeld();
    const QStringList expected{u"Depo"_qs, u"Giriş"_qs};
    // Further rows are built as the list is scrolled, so each round scrolls to the end again,
    // until no build is running. Comparing the names as a whole also shows that there are just two
    // cards.
    ASSERT_TRUE(waitUntil([&] {
        settle();
        scrollToEnd(screen, u"auditCheckInList"_qs);
        return StagedBuild::runningCount() == 0 && !headings.isLoading() &&
               groupNames() == expected;
    })) << groupNames().join(u", "_qs).toStdString();
    // The rows built before the names came are the ones shown.
    for (const QPointer<QWidget>& row : builtBefore) {
        EXPECT_TRUE(row);
    }
    // Two headings of forty rows make 80. A larger number would mean that rows were added twice.
    EXPECT_EQ(screen->findChildren<QWidget*>(u"auditCheckInRow"_qs).size(), 80);
}

TEST_F(AuditScreens, ALongListEndsWholeWithEachRowInItsGroupInOrder) {
    // Groups that do not line up with the slices of rows: cards begin and end
    // inside a slice, and a card takes rows over several slices.
    const std::vector<std::pair<const char*, int>> groups{
        {"k1", 5}, {"k2", 2}, {"k3", 7}, {"", 3}};
    Json due = Json::array();
    std::map<std::string, QStringList> titles;
    for (const auto& [heading, count] : groups) {
        for (int i = 0; i < count; ++i) {
            // Rows without a heading get "x" in their titles but stay under the empty key in the
            // map. The categoryId is left out of the item for them, not sent empty.
            const std::string title = std::string(*heading ? heading : "x") + "-" + std::to_string(i);
            Json item{{"id", "i" + title}, {"title", title}};
            if (*heading) {
                item["categoryId"] = heading;
            }
            // Just the k3 rows are late, so "Kasa" must come first although it stands third in the
            // answer. The other groups keep their order behind it.
            due.push_back(Json{{"item", item}, {"due", std::string(heading) == "k3"}});
            titles[heading].append(QString::fromStdString(title));
        }
    }
    server.script("GET", "/audit-check-item/due", ScriptedResponse::json(200, due), -1);
    server.seed("/audit-category",
                {Json{{"id", "k1"}, {"passive", false}, {"businessId", "b1"}, {"name", "Depo"}},
                 Json{{"id", "k2"}, {"passive", false}, {"businessId", "b1"}, {"name", "Giriş"}},
                 Json{{"id", "k3"}, {"passive", false}, {"businessId", "b1"}, {"name", "Kasa"}}});
    auto* screen = show(new AuditCheckInScreen({}));
    // In the order they stand in their layouts.
    const auto inOrder = [](QList<QWidget*> widgets) {
        // findChildren follows the object tree, which need not match the order on the screen.
        // Sorting by the index in the parent's layout gives the order a reader sees.
        std::ranges::sort(widgets, {}, [](QWidget* w) { return w->parentWidget()->layout()->indexOf(w); });
        return widgets;
    };
    const auto cardNames = [&] {
        QStringList names;
        for (QWidget* card : inOrder(screen->findChildren<QWidget*>(u"auditCheckInGroup"_qs))) {
            names.append(card->findChild<ElidedLabel*>(u"auditGroupName"_qs)->text());
        }
        return names;
    };
    const QStringList expected{u"Kasa"_qs, u"Depo"_qs, u"Giriş"_qs, u"Diğer"_qs};
    ASSERT_TRUE(waitUntil([&] {
        settle();
        scrollToEnd(screen, u"auditCheckInList"_qs);
        return StagedBuild::runningCount() == 0 && !items.isDueLoading() && cardNames() == expected;
    })) << cardNames().join(u", "_qs).toStdString();

    // The heading ids in the order of the expected names, used to find the titles for each card.
    // The wait above has already shown that there are exactly these four cards, so the index stays
    // in range.
    const std::vector<std::string> headingOfCard{"k3", "k1", "k2", ""};
    const QList<QWidget*> cards = inOrder(screen->findChildren<QWidget*>(u"auditCheckInGroup"_qs));
    for (qsizetype c = 0; c < cards.size(); ++c) {
        QStringList shown;
        for (QWidget* row : inOrder(cards[c]->findChildren<QWidget*>(u"auditCheckInRow"_qs))) {
            // The first elided label in a row is its title. Comparing whole lists catches a row
            // that is missing, doubled, out of order or in the wrong card.
            shown.append(row->findChild<ElidedLabel*>()->text());
        }
        EXPECT_EQ(shown, titles[headingOfCard[size_t(c)]]) << expected[c].toStdString();
    }
}

TEST_F(AuditScreens, ALongListComesAheadOfTheViewEveryCardWholeAndOnlyTheCardsInViewRise) {
    // Thirty groups of two rows: the first slices land in view, the next
    // ones below it, the rest as the list is read down to them.
    Json due = Json::array();
    std::vector<Json> headingsSeed;
    for (int g = 0; g < 30; ++g) {
        const std::string heading = "k" + std::to_string(g);
        headingsSeed.push_back(Json{{"id", heading}, {"passive", false}, {"businessId", "b1"},
                                    {"name", "Başlık " + std::to_string(g)}});
        for (int r = 0; r < 2; ++r) {
            const std::string title = heading + "-" + std::to_string(r);
            due.push_back(Json{{"item", {{"id", "i" + title}, {"categoryId", heading},
                                         {"title", title}, {"detail", "Raf ve kapı kontrolü"}}},
                               {"due", r == 0}});
        }
    }
    server.script("GET", "/audit-check-item/due", ScriptedResponse::json(200, due), -1);
    server.seed("/audit-category", headingsSeed);
    auto* screen = show(new AuditCheckInScreen({}));
    auto* view = screen->findChild<QScrollArea*>(u"auditCheckInList"_qs);
    ASSERT_NE(view, nullptr);
    const auto cards = [screen] {
        QList<QWidget*> found = screen->findChildren<QWidget*>(u"auditCheckInGroup"_qs);
        std::ranges::sort(found, {}, [](QWidget* w) { return w->parentWidget()->layout()->indexOf(w); });
        return found;
    };
    // Waits until no staged build is running and the rows have been taken in. An empty list does
    // not count as idle, since the build may simply not have begun.
    const auto idle = [&] {
        return waitUntil([&] {
            settle();
            return StagedBuild::runningCount() == 0 && !items.isDueLoading() && !cards().isEmpty();
        });
    };
    ASSERT_TRUE(idle());
    settle();

    // What is seen and a view's height more; the rest waits for the reader.
    const QList<QWidget*> first = cards();
    const int viewHeight = view->viewport()->height();
    QWidget* list = first.front()->parentWidget();
    // Turns a height within the list into one within the viewport. The list moves as it is
    // scrolled, so the two agree only at the very top.
    const auto inViewport = [&](int y) { return list->mapTo(view->viewport(), QPoint(0, y)).y(); };
    // Fewer than 30 cards after coming to rest shows that the build stopped by itself and did not
    // go through to the end.
    ASSERT_LT(first.size(), 30);
    // The visible part ends at viewHeight, so a last card reaching down to 2 * viewHeight means
    // that at least one more view is built below it. With a view 600 high, the last card has to
    // end at 1200 or lower.
    EXPECT_GE(inViewport(first.back()->geometry().bottom()), 2 * viewHeight);
    // The lower edge of what is seen, in the list's own coordinates. It is taken before scrolling
    // and used again at the end to tell which cards were wholly in view when they came.
    const int seenBottom = list->mapFrom(view->viewport(), QPoint(0, viewHeight)).y();
    EXPECT_GT(first.back()->y(), seenBottom);

    // Read down a view at a time.
    QScrollBar* bar = view->verticalScrollBar();
    // Scrolling by one view brings the reader near the end of what is built and lets the next
    // slices come. The limit of 100 pages ends the loop if no more cards are added; the check
    // after it then fails.
    for (int page = 0; page < 100 && cards().size() < 30; ++page) {
        bar->setValue(bar->value() + viewHeight);
        ASSERT_TRUE(idle());
    }
    ASSERT_EQ(cards().size(), 30);
    bar->setValue(0);
    settle();

    // Taken again after the scrolling, as the first list holds just the early cards. Comparing
    // pointers with that list below works because those cards are expected to be kept.
    const QList<QWidget*> placed = cards();
    int top = placed.front()->y();
    bool stillBefore = false;
    for (QWidget* card : placed) {
        // One after the other at its height for the list's width, each row at
        // its own height within it.
        EXPECT_EQ(card->y(), top);
        // A card squeezed or stretched while its rows were still coming would differ from the
        // height its width calls for. The same is checked for each row inside it.
        EXPECT_EQ(card->height(), card->heightForWidth(card->width()));
        for (QWidget* row : card->findChildren<QWidget*>(u"auditCheckInRow"_qs)) {
            EXPECT_EQ(row->height(), row->heightForWidth(row->width()));
        }
        // QRect::bottom() is the last pixel inside the card, so 1 is added to get past it and then
        // 8 for the gap. A card at 0 with a height of 100 has its bottom at 99, and the next one
        // must start at 108.
        top = card->geometry().bottom() + 1 + 8;
        // The cards wholly in view rose in; from the first one that came
        // still, none rose, those that came as the list was read included.
        const bool rose = RevealIn::of(card) != nullptr;
        if (first.contains(card) && card->geometry().bottom() < seenBottom) {
            EXPECT_TRUE(rose) << card->y();
        }
        // Once a card without the animation has been met, a later one with it fails the test.
        // Rise, rise, still, still passes, while rise, still, rise does not.
        EXPECT_FALSE(rose && stillBefore) << card->y();
        stillBefore = stillBefore || !rose;
    }
    // At least one card must have come still, or the check in the loop would have had nothing to
    // catch.
    EXPECT_TRUE(stillBefore);
}

TEST_F(AuditScreens, RefreshOnTodayBeforeHeadingsWereOpenedReloadsOnlyTheCheckIn) {
    server.script("GET", "/audit-check-item/due", ScriptedResponse::json(200, Json::array()), -1);
    auto* screen = show(new AuditScreen);
    ASSERT_TRUE(waitUntil([&] { return server.requestsTo("GET", "/audit-check-item/due").size() == 1; }));
    ASSERT_TRUE(waitUntil([&] { return !items.isDueLoading(); }));
    // The list is empty, so there is no group to name and no reason to ask for headings. The
    // refresh therefore adds a second due request and leaves the headings alone.
    runCoroutine(screen->refreshActiveTab());
    EXPECT_EQ(server.requestsTo("GET", "/audit-check-item/due").size(), 2u);
    EXPECT_TRUE(server.requestsTo("POST", "/audit-category/grid").empty());

    // Switching to the second tab makes the first headings request. From then on a refresh works
    // on this tab, which is why the next one adds another headings request.
    screen->tabs()->setCurrentIndex(1);
    ASSERT_TRUE(waitUntil([&] { return server.requestsTo("POST", "/audit-category/grid").size() == 1; }));
    ASSERT_TRUE(waitUntil([&] { return !headings.isLoading(); }));
    runCoroutine(screen->refreshActiveTab());
    EXPECT_EQ(server.requestsTo("POST", "/audit-category/grid").size(), 2u);
}

TEST_F(AuditScreens, AnEarlierReloadAnsweredLateKeepsTheRowsRecordedSince) {
    server.script("GET", "/audit-check-item/due", ScriptedResponse::json(200, screenDueRows()));
    auto* screen = show(new AuditCheckInScreen({}));
    ASSERT_TRUE(waitUntil([&] { return items.dueItems.size() == 3 && !items.isDueLoading(); }));

    // The older reload is to be answered last and with an empty list. If that answer were taken,
    // dueItems would drop from 3 to 0 and the recorded row would vanish.
    server.script("GET", "/audit-check-item/due",
                  ScriptedResponse::held(ScriptedResponse::json(200, Json::array())));
    // Started without being awaited, because its answer is held. The wait for the held count makes
    // sure it has taken the held script before the next one is set up.
    auto older = screen->reload();
    ASSERT_TRUE(waitUntil([&] { return server.heldCount() == 1; }));
    server.script("GET", "/audit-check-item/due", ScriptedResponse::json(200, screenDueRows()));
    // The newer reload runs from start to end while the older one still waits, and the result is
    // recorded on top of it.
    runCoroutine(screen->reload());
    screen->choose(u"i2"_qs, u"SUCCESS"_qs);
    server.script("POST", "/audit-check-entry", ScriptedResponse::json(201, Json{{"id", "x1"}}));
    runCoroutine(screen->submit(u"i2"_qs));

    server.releaseHeld();
    runCoroutine(std::move(older));
    // Settled twice, as the first round can itself post further work, such as a row to be built or
    // deleted.
    settle();
    settle();
    EXPECT_EQ(items.dueItems.size(), 3u);
    EXPECT_NE(screen->findChild<QWidget*>(u"auditDoneBadge"_qs), nullptr);
    EXPECT_EQ(screen->saveButtonOf(u"i2"_qs), nullptr);
}

TEST_F(AuditScreens, AnUnknownHeadingIsAskedForOncePerScreen) {
    // k9 is passive or gone: no headings load will ever list it.
    server.script("GET", "/audit-check-item/due", ScriptedResponse::json(200, screenDueRows()), -1);
    server.seed("/audit-category",
                {Json{{"id", "k1"}, {"passive", false}, {"businessId", "b1"}, {"name", "Depo"}},
                 Json{{"id", "k2"}, {"passive", false}, {"businessId", "b1"}, {"name", "Giriş"}}});
    auto* screen = show(new AuditCheckInScreen({}));
    ASSERT_TRUE(waitUntil([&] { return server.requestsTo("POST", "/audit-category/grid").size() == 1; }));
    ASSERT_TRUE(waitUntil([&] { return !headings.isLoading(); }));
    // Opening the screen and these two reloads make three due requests. Each answer brings k9
    // again, and a screen that asked whenever a heading is unknown would send two more headings
    // requests here.
    runCoroutine(screen->reload());
    runCoroutine(screen->reload());
    EXPECT_EQ(server.requestsTo("GET", "/audit-check-item/due").size(), 3u);
    EXPECT_EQ(server.requestsTo("POST", "/audit-category/grid").size(), 1u);
}

TEST_F(AuditScreens, ARowRecordedWhileTheHeadingsLoadStaysDone) {
    server.script("GET", "/audit-check-item/due", ScriptedResponse::json(200, screenDueRows()), -1);
    server.script("POST", "/audit-category/grid",
                  ScriptedResponse::held(ScriptedResponse::json(200, Json::array())));
    auto* screen = show(new AuditCheckInScreen({}));
    // From here on the headings request is under way, and the result is recorded before it is
    // answered.
    ASSERT_TRUE(waitUntil([&] { return server.heldCount() == 1; }));
    ASSERT_TRUE(waitUntil([&] { return items.dueItems.size() == 3 && !items.isDueLoading(); }));

    screen->choose(u"i2"_qs, u"SUCCESS"_qs);
    server.script("POST", "/audit-check-entry", ScriptedResponse::json(201, Json{{"id", "x1"}}));
    runCoroutine(screen->submit(u"i2"_qs));
    // The late headings answer makes the list look at its groups again. That must not bring back
    // the inputs of i2, although the scripted due rows still call it late.
    server.releaseHeld();
    ASSERT_TRUE(waitUntil([&] { return !headings.isLoading(); }));
    settle();
    settle();
    EXPECT_NE(screen->findChild<QWidget*>(u"auditDoneBadge"_qs), nullptr);
    EXPECT_EQ(screen->saveButtonOf(u"i2"_qs), nullptr);
}

// Switches to the light theme for a test's length.
struct AuditLightTheme {
    // The resolver is set before the theme is installed, so code that asks for the current
    // brightness during the installation already gets light. The destructor goes in the same
    // order, and it also runs when an assertion leaves the test early.
    AuditLightTheme() {
        setThemeResolver([] { return false; });
        installAppTheme(getAppLightTheme());
    }
    ~AuditLightTheme() {
        resetThemeResolver();
        installAppTheme(getAppTheme());
    }
};

// Builds the colour text as it is expected in the style sheet. The opacity is passed as text so
// that no number formatting can change it: red 10, green 20, blue 30 and "0.18" give
// "rgba(10,20,30,0.18)".
QString auditOutline(const QColor& colour, const char* opacity) {
    return u"rgba(%1,%2,%3,%4)"_qs.arg(colour.red())
        .arg(colour.green())
        .arg(colour.blue())
        .arg(QString::fromLatin1(opacity));
}

TEST_F(AuditScreens, TodayRowsAndHistorySharesFollowAThemeSwitch) {
    // The test needs to start in the dark theme, and the colours it compares must differ between
    // the two. If they were equal, the checks after the switch would pass without anything having
    // changed.
    ASSERT_TRUE(isDarkNow());
    ASSERT_NE(AppTokens::textPrimary(true), AppTokens::textPrimary(false));
    ASSERT_NE(auditStatusInfo(u"SUCCESS"_qs, true).color, auditStatusInfo(u"SUCCESS"_qs, false).color);
    server.script("GET", "/audit-check-item/due", ScriptedResponse::json(200, screenDueRows()));
    server.script("POST", "/audit-check-entry/grid",
                  ScriptedResponse::json(200, Json::parse(R"([{"id":"x1","status":"SUCCESS"}])")));
    auto* today = show(new AuditCheckInScreen({}));
    auto* history = show(new AuditCheckHistoryScreen(AuditCheckItem{.id = u"i1"_qs}));
    ASSERT_TRUE(waitUntil([&] {
        return items.dueItems.size() == 3 && !items.isDueLoading() && entries.entries.size() == 1 &&
               !entries.isHistoryLoading();
    }));
    settle();
    // Finds the row by its item id each time it is called, since a theme switch may replace the
    // frame and leave an older pointer dangling.
    const auto rowOf = [&](const QString& itemId) -> QFrame* {
        for (QFrame* frame : today->findChildren<QFrame*>(u"auditCheckInRow"_qs)) {
            if (frame->property("itemId").toString() == itemId) {
                return frame;
            }
        }
        return nullptr;
    };
    const auto share = [&] { return history->findChild<ElidedLabel*>(u"auditTrend_SUCCESS"_qs); };
    ASSERT_TRUE(rowOf(u"i1"_qs) && share());
    EXPECT_TRUE(rowOf(u"i1"_qs)->styleSheet().contains(auditOutline(AppTokens::textPrimary(true), "0.18")));
    EXPECT_EQ(share()->textStyle().color, auditStatusInfo(u"SUCCESS"_qs, true).color);

    // The switch happens in this constructor and lasts until the end of the test. The settle after
    // it lets the widgets take up the new colours before they are read.
    AuditLightTheme light;
    settle();
    ASSERT_TRUE(rowOf(u"i1"_qs) && rowOf(u"i2"_qs) && share());
    EXPECT_TRUE(rowOf(u"i1"_qs)->styleSheet().contains(auditOutline(AppTokens::textPrimary(false), "0.18")));
    EXPECT_TRUE(rowOf(u"i2"_qs)->styleSheet().contains(
        auditOutline(QColor::fromRgba(AppColors::kDanger), "0.55")));  // a late row stays red
    EXPECT_EQ(share()->textStyle().color, auditStatusInfo(u"SUCCESS"_qs, false).color);
}

// --- history and own entries --------------------------------------------------

TEST_F(AuditScreens, TheHistoryColumnIs700WideOnAWideScreenAndFullWidthBelow) {
    server.script("POST", "/audit-check-entry/grid",
                  ScriptedResponse::json(200, Json::parse(R"([{"id":"x1","status":"SUCCESS"}])")), -1);
    // One width on either side of the limit: at 1200 the column stops at 700, while at 780 it
    // takes the full 780.
    for (const auto& [width, expected] : {std::pair{1200, 700}, std::pair{780, 780}}) {
        // A top-level widget for each width, in place of the fixture's window. It takes its screen
        // along when the round ends.
        QWidget frame;
        frame.resize(width, 600);
        frame.show();
        auto* screen = showFilling(frame, new AuditCheckHistoryScreen(AuditCheckItem{.id = u"i1"_qs}));
        ASSERT_TRUE(waitUntil([&] { return entries.entries.size() == 1 && !entries.isHistoryLoading(); }));
        QCoreApplication::processEvents();
        EXPECT_EQ(screen->column()->width(), expected) << width;
        const auto* by = screen->findChild<ElidedLabel*>(u"auditCheckedBy"_qs);
        ASSERT_TRUE(by);
        // The entry in the answer names nobody who checked it, so a dash stands in place of a
        // name.
        EXPECT_EQ(by->text(), u"Kontrol eden: —"_qs);
    }
}

// --- leaving the screen -----------------------------------------------------------

class AuditScreenLeaving : public AuditScreens {
protected:
    // The audit screen in a screen switcher, as the main layout shows it.
    void open() {
        switcher = show(new ScreenSwitcher);
        screen = new AuditScreen;
        switcher->setScreen(screen, u"audits"_qs);
    }
    // Gives 0 once the screen is gone, so a wait can keep calling it during and after the
    // teardown.
    qsizetype rows() const {
        return screen ? screen->findChildren<QWidget*>(u"auditCheckInRow"_qs).size() : 0;
    }
    // Leaves for another screen; counts the teardown's turns from here on.
    void leave() {
        // The teardown object is fetched while the screen is still the current one. Its turn size
        // and the counter have to be in place before setScreen starts it, or the first turn could
        // pass uncounted and at another size.
        teardown = screen->findChild<GradualTeardown*>();
        ASSERT_TRUE(teardown);
        teardown->setWidgetsPerTurn(kTestWidgetsPerTurn);
        QObject::connect(teardown, &GradualTeardown::turnDone, [this] { ++turns; });
        switcher->setScreen(new QWidget, u"home"_qs);
    }
    AuditCheckInScreen* checkIn() const {
        return screen ? screen->findChild<AuditCheckInScreen*>() : nullptr;
    }

    // A plain pointer, as the window owns the switcher; a test that deletes it must set this to
    // null. The screen and its teardown go by themselves while tests look on, so those two are
    // guarded.
    ScreenSwitcher* switcher = nullptr;
    QPointer<AuditScreen> screen;
    QPointer<GradualTeardown> teardown;
    int turns = 0;
};

TEST_F(AuditScreenLeaving, LeftWhileItsRowsComeItHidesAddsNoRowAndGoesOverSeveralTurns) {
    server.script("GET", "/audit-check-item/due", ScriptedResponse::json(200, manyDueRows(100)));
    open();
    // Scrolls until at least 24 of the 100 rows are there and then leaves at once, so that the
    // build is caught before it is complete.
    ASSERT_TRUE(waitUntil([&] {
        scrollToEnd(screen, u"auditCheckInList"_qs);
        return rows() >= 24;
    }));
    ASSERT_LT(rows(), 100) << "rows still come a slice a turn";
    // Remembered so that the end of the test can show that neither leaving nor the teardown asked
    // for the rows again.
    const size_t asked = server.requestsTo("GET", "/audit-check-item/due").size();

    leave();
    // The screen still exists right after leaving, hidden and retired. Deleting it at once would
    // free all its rows in a single turn.
    ASSERT_TRUE(screen);
    EXPECT_FALSE(inView(screen));
    ASSERT_TRUE(checkIn());
    EXPECT_TRUE(checkIn()->isRetired());
    EXPECT_EQ(turns, 0) << "nothing of it goes in the turn that leaves it";
    qsizetype last = rows();
    bool grew = false;
    bool shown = false;
    ASSERT_TRUE(waitUntil([&] {
        // The row count is compared with the previous round and not with the start. A row added
        // after others were removed is noticed this way, where a comparison with the first count
        // could miss it.
        const qsizetype now = rows();
        grew = grew || now > last;
        shown = shown || (screen && inView(screen));
        last = now;
        return screen.isNull();
    }));
    EXPECT_FALSE(grew) << "the row build stopped when the screen was left";
    EXPECT_FALSE(shown);
    EXPECT_GT(turns, 1) << "dozens of rows go over more than one turn";
    EXPECT_TRUE(teardown.isNull());
    EXPECT_EQ(server.requestsTo("GET", "/audit-check-item/due").size(), asked);
    EXPECT_EQ(StagedBuild::runningCount(), 0);
}

TEST_F(AuditScreens, ARetiredCheckInTakesNoAnswerAndAsksNothingMore) {
    server.script("GET", "/audit-check-item/due",
                  ScriptedResponse::held(ScriptedResponse::json(200, manyDueRows(60))));
    auto* screen = show(new AuditCheckInScreen({}));
    ASSERT_TRUE(waitUntil([&] { return server.heldCount() == 1; }));
    // retire() hands over the widgets that are to be torn down. The rows have not been answered
    // yet, so the loader is the single piece there is.
    const QList<QWidget*> pieces = screen->retire();
    ASSERT_EQ(pieces.size(), 1);
    // The cast gives null for any other type, so the comparison holds just when the piece is the
    // loader.
    EXPECT_EQ(qobject_cast<AppLoader*>(pieces.front()), pieces.front());

    server.releaseHeld();
    ASSERT_TRUE(waitUntil([&] { return items.dueItems.size() == 60 && !items.isDueLoading(); }))
        << "the list itself still takes the answer";
    settle();
    settle();
    // The controller took in all 60 rows, but the retired screen must not build any of them.
    EXPECT_TRUE(screen->findChildren<QWidget*>(u"auditCheckInRow"_qs).isEmpty());
    runCoroutine(screen->reload());  // as a pull or "Yenile" would
    // Still the one request from opening the screen, so a reload on a retired screen ends without
    // asking the server.
    EXPECT_EQ(server.requestsTo("GET", "/audit-check-item/due").size(), 1u);
}

TEST_F(AuditScreenLeaving, ASignOutDuringTheTeardownTakesTheRestAtOnce) {
    server.script("GET", "/audit-check-item/due", ScriptedResponse::json(200, manyDueRows(24)));
    open();
    ASSERT_TRUE(waitUntil([&] {
        scrollToEnd(screen, u"auditCheckInList"_qs);
        // All 24 rows are built and no build is running, so what goes from here on is the
        // teardown's doing.
        return rows() == 24 && StagedBuild::runningCount() == 0;
    }));
    QPointer<QWidget> lastRow = screen->findChildren<QWidget*>(u"auditCheckInRow"_qs).constLast();
    bool lastRowLeftAtSignOut = false;
    teardown = screen->findChild<GradualTeardown*>();
    ASSERT_TRUE(teardown);
    teardown->setWidgetsPerTurn(kTestWidgetsPerTurn);
    // The queued connection runs this after the signal has returned. Deleting the switcher
    // directly would destroy the teardown object in the middle of its own turn. The connection is
    // made before leave(), so the first turn already triggers it.
    QObject::connect(
        teardown, &GradualTeardown::turnDone, &window,
        [&] {
            // Noted before the delete, to show that the teardown was really interrupted: the last
            // row was still there and went with the switcher.
            lastRowLeftAtSignOut = !lastRow.isNull();
            delete switcher;  // the layout goes as a whole at sign-out
            switcher = nullptr;
        },
        Qt::QueuedConnection);
    leave();
    ASSERT_TRUE(waitUntil([&] { return screen.isNull(); }));
    EXPECT_TRUE(lastRowLeftAtSignOut) << "the last row waited for a later turn";
    EXPECT_TRUE(lastRow.isNull());
    // No second turn follows, since the teardown object was deleted together with the screen.
    EXPECT_EQ(turns, 1);
    EXPECT_EQ(StagedBuild::runningCount(), 0);
}

TEST_F(AuditScreens, TheOwnEntriesCardShowsOnlyWhenThereAreEntries) {
    server.script("GET", "/audit-check-entry/mine", ScriptedResponse::json(200, Json::array()));
    auto* empty = show(new AuditMinePanel);
    ASSERT_TRUE(waitUntil([&] { return server.requestsTo("GET", "/audit-check-entry/mine").size() == 1; }));
    ASSERT_TRUE(waitUntil([&] { return !entries.isMineLoading(); }));
    settle();
    EXPECT_EQ(empty->findChild<QWidget*>(u"auditMineTitle"_qs), nullptr);
    // The first panel is removed before the next answer is scripted, so that the second one alone
    // can ask for it.
    delete empty;

    server.script("GET", "/audit-check-entry/mine", ScriptedResponse::json(200, Json::parse(R"([
        {"entry":{"id":"x1","status":"SUCCESS","checkDate":"2026-03-05"},"itemTitle":"Raf"}])")));
    auto* panel = show(new AuditMinePanel);
    // Settling within the wait gives the panel its turn to build the card once the answer has
    // come.
    ASSERT_TRUE(waitUntil([&] {
        settle();
        return panel->findChild<ElidedLabel*>(u"auditMineTitle"_qs) != nullptr;
    }));
    EXPECT_EQ(panel->findChild<ElidedLabel*>(u"auditMineTitle"_qs)->text(), u"Son Kontrollerim"_qs);
    // The date comes as year, month, day and is shown the other way round with dots: 2026-03-05
    // becomes 05.03.2026.
    EXPECT_EQ(panel->findChild<ElidedLabel*>(u"auditMineDate"_qs)->text(), u"05.03.2026"_qs);
}

}  // namespace
