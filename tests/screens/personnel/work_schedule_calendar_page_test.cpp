// The shift calendar page against the test application server with real
// boxes: the entry dialog's presets and fields, what it saves, a rejected save,
// the planner's press and hold, and the copy dialog.

#include "screens/personnel/work_schedule_calendar_page.h"

#include <gtest/gtest.h>

#include <QCalendarWidget>
#include <QComboBox>
#include <QPushButton>
#include <QTest>

#include "controllers/personnel/employee_controller.h"
#include "controllers/personnel/work_schedule_calendar_data.h"
#include "controllers/personnel/work_schedule_controller.h"
#include "support/gtest_printers.h"
#include "support/offline_fixture.h"
#include "support/run_coroutine.h"
#include "support/screen_window.h"
#include "support/snack_bar_log.h"
#include "util/clock.h"
#include "widgets/app_button.h"
#include "widgets/app_dropdown_field.h"
#include "widgets/app_form_field.h"
#include "widgets/app_switch.h"
#include "widgets/animated_desktop_icon.h"
#include "widgets/date_field.h"
#include "widgets/date_picker_dialog.h"
#include "widgets/elided_label.h"
#include "widgets/personnel/ai_week_draft_dialog.h"
#include "widgets/personnel/work_schedule_entry_dialog.h"
#include "widgets/planner/calendar_planner_view.h"
#include "widgets/screen_loader.h"
#include "widgets/text_controller.h"

namespace {

// Each fetch of the visible window is a POST to this path, so counting these requests shows
// whether the page has loaded again.
const std::string kPageGrid = "/employee-work-schedule/grid";

// A shift of employee e2 with a 30 minute break, which counts against the worked time: 08:00 to
// 17:00 is nine hours and is summed up as 8 hours 30 minutes.
Json pageShift(const char* id, DateTime start, DateTime end) {
    EmployeeWorkSchedule record;
    record.id = QString::fromLatin1(id);
    record.employeeId = u"e2"_qs;
    record.startDateTime = start;
    record.endDateTime = end;
    record.plannedBreakMinutes = 30;
    record.isLeave = false;
    record.passive = false;
    record.businessId = u"b1"_qs;
    return record.toJson();
}

class CalendarPageTest : public OfflineFixture, public ScreenTestWindow {
protected:
    CalendarPageTest() : ScreenTestWindow(1280, 900) {}

    // Signing in supplies the user and the corporation that saved records are later checked for.
    // The employees are seeded before any page opens; in the dialog's list e1 sits at index 0 and
    // e2 at index 1, and tests choose them by those positions.
    void SetUp() override {
        signIn();
        server.seed("/employee",
                    {{{"id", "e1"}, {"firstName", "Ali"}, {"lastName", "Demir"},
                      {"businessId", "b1"}, {"passive", false}},
                     {{"id", "e2"}, {"firstName", "Ayşe"}, {"lastName", "Kaya"},
                      {"businessId", "b1"}, {"passive", false}}});
    }

    // Reads still running would resume on this test's controllers after they are gone.
    void TearDown() override {
        waitUntil([&] { return !controller.isLoading.get() && !employees.isLoading.get(); });
    }

    // Returns once the first load is done and the events it queued have run, so widgets already
    // show the loaded state. A load that times out is not reported here but shows up in the test's
    // own checks.
    WorkScheduleCalendarPage* open() {
        page = show(new WorkScheduleCalendarPage(controller, employees));
        waitUntil([&] { return page->data().initialLoadDone(); });
        QCoreApplication::processEvents();
        return page;
    }
    // Passes no record and no presets, so the dialog opens for a new entry with its own starting
    // values.
    WorkScheduleEntryDialog* newEntry() {
        page->showEntryDialog(std::nullopt, std::nullopt, std::nullopt);
        return waitForDialog<WorkScheduleEntryDialog>();
    }
    // Counts from the start of the test, including the page's first load. Tests therefore take the
    // count before an action and compare with that plus one.
    size_t gridRequests() const { return server.requestsTo("POST", kPageGrid).size(); }
    static QString comboText(AppDropdownField* field) { return field->comboBox()->currentText(); }

    // Time stands still at Wednesday 10 June 2026, 10:15, until a test advances it; advance()
    // takes microseconds. The clock and its scope come before the services and controllers, so it
    // is in place while they are built and outlives them.
    ManualClock clock{DateTime::local(2026, 6, 10, 10, 15).microsecondsSinceEpoch()};
    ScopedClock clockScope{clock};
    WorkScheduleService scheduleService;
    WorkScheduleController controller{scheduleService};
    EmployeeService employeeService;
    EmployeeController employees{employeeService};
    WorkScheduleCalendarPage* page = nullptr;
};

TEST_F(CalendarPageTest, ANewEntryStartsNowForEightHoursWithAnHourBreak) {
    open();
    WorkScheduleEntryDialog* dialog = newEntry();
    ASSERT_TRUE(dialog);
    EXPECT_EQ(dialog->titleLabel()->text(), u"Yeni Plan Ekle"_qs);
    EXPECT_EQ(dialog->employeeField()->comboBox()->currentIndex(), -1);
    EXPECT_EQ(dialog->values().start, DateTime::local(2026, 6, 10, 10, 15));
    // Eight hours after the clock's 10:15 is 18:15.
    EXPECT_EQ(dialog->values().end, DateTime::local(2026, 6, 10, 18, 15));
    EXPECT_EQ(dialog->breakField()->text(), u"60"_qs);
    // A new entry has nothing to delete, so the button is absent, not merely hidden.
    EXPECT_FALSE(dialog->deleteButton());
    // Saving without an employee marks the field and keeps the dialog open.
    dialog->saveButton()->click();
    EXPECT_EQ(dialog->employeeField()->errorLabel()->text(), u"Lütfen personel seçiniz"_qs);
    EXPECT_FALSE(dialog->isDismissed());
    dialog->dismiss();
}

TEST_F(CalendarPageTest, TheFilterPresetsTheEmployeeAndShowsTheirHours) {
    server.seed("/employee-work-schedule",
                {pageShift("w1", DateTime::local(2026, 6, 9, 8), DateTime::local(2026, 6, 9, 17))});
    open();
    page->chooseEmployee(u"e2"_qs);
    // The first request is the page's opening load and the second comes from choosing the
    // employee. Loading must also have ended before the schedules are read.
    ASSERT_TRUE(waitUntil([&] { return gridRequests() == 2 && !controller.isLoading.get(); }));
    ASSERT_EQ(controller.schedules.size(), 1u);
    QCoreApplication::processEvents();
    EXPECT_EQ(page->findChild<ElidedLabel*>(u"scheduleSummaryName"_qs)->text(), u"Ayşe Kaya"_qs);
    // The shift on 9 June lies in both the current week and the current month, so both sums show
    // the same 8 hours 30 minutes.
    EXPECT_EQ(page->findChild<ElidedLabel*>(u"scheduleSummaryWeek"_qs)->text(), u"8sa 30dak"_qs);
    EXPECT_EQ(page->findChild<ElidedLabel*>(u"scheduleSummaryMonth"_qs)->text(), u"8sa 30dak"_qs);
    WorkScheduleEntryDialog* dialog = newEntry();
    ASSERT_TRUE(dialog);
    EXPECT_EQ(comboText(dialog->employeeField()), u"Ayşe Kaya"_qs);
    dialog->dismiss();
    controller.selectedEmployeeId.set(std::nullopt);
}

// The record carries a leave type the dialog has no wording for. It has to be readable in the list
// and still go back to the server as the original code.
TEST_F(CalendarPageTest, AnUnofferedLeaveTypeIsShownInWordsAndKeptOnAnUnchangedSave) {
    Json leave = pageShift("w1", DateTime::local(2026, 6, 11, 0), DateTime::local(2026, 6, 11, 23));
    leave["isLeave"] = true;
    leave["leaveType"] = "IZIN_X";
    leave["plannedBreakMinutes"] = nullptr;
    server.seed("/employee-work-schedule", {leave});
    open();
    ASSERT_EQ(controller.schedules.size(), 1u);
    page->showEntryDialog(controller.schedules.at(0), std::nullopt, std::nullopt);
    WorkScheduleEntryDialog* dialog = waitForDialog<WorkScheduleEntryDialog>();
    ASSERT_TRUE(dialog);
    EXPECT_EQ(dialog->titleLabel()->text(), u"Planı Düzenle"_qs);
    ASSERT_TRUE(dialog->deleteButton());
    QComboBox* types = dialog->leaveTypeField()->comboBox();
    EXPECT_EQ(types->count(), 11);
    // The code is turned into words: the underscore becomes a space and each word keeps only its
    // first capital, so IZIN_X reads Izin X. The request checked below still carries IZIN_X.
    EXPECT_EQ(types->currentText(), u"Izin X"_qs);
    EXPECT_TRUE(dialog->breakField()->isHidden());
    dialog->saveButton()->click();
    ASSERT_TRUE(waitUntil([&] { return snackBarLog(&window).contains(u"Plan güncellendi."_qs); }));
    const Json sent = server.requestsTo("PUT", "/employee-work-schedule").back().json();
    EXPECT_EQ(sent["leaveType"], "IZIN_X");
    EXPECT_EQ(sent["isLeave"], true);
    // The hidden break field must not add a value of its own: the null of the loaded record stays
    // null and does not become 0 or a new entry's 60.
    EXPECT_TRUE(sent["plannedBreakMinutes"].is_null());
    EXPECT_EQ(sent["updatedBy"], "ayse");
}

TEST_F(CalendarPageTest, TheLeaveSwitchOffAndOnLeavesNoTypeChosen) {
    open();
    // This record is not seeded on the server; it is handed straight to the dialog, which is
    // enough because nothing gets saved.
    EmployeeWorkSchedule leave = EmployeeWorkSchedule::fromJson(
        pageShift("w1", DateTime::local(2026, 6, 11, 0), DateTime::local(2026, 6, 11, 23)));
    leave.isLeave = true;
    leave.leaveType = u"ANNUAL"_qs;
    page->showEntryDialog(leave, std::nullopt, std::nullopt);
    WorkScheduleEntryDialog* dialog = waitForDialog<WorkScheduleEntryDialog>();
    ASSERT_TRUE(dialog);
    EXPECT_EQ(comboText(dialog->leaveTypeField()), u"Yıllık İzin"_qs);
    // Leave and break exclude each other: switching leave off hides the type and brings the break
    // field back.
    dialog->leaveSwitch()->click();
    EXPECT_TRUE(dialog->leaveTypeField()->isHidden());
    EXPECT_FALSE(dialog->breakField()->isHidden());
    dialog->leaveSwitch()->click();
    // The earlier ANNUAL is not restored when leave is switched on again, so the save below is
    // stopped until a type is chosen.
    EXPECT_EQ(dialog->leaveTypeField()->comboBox()->currentIndex(), -1);
    dialog->saveButton()->click();
    EXPECT_EQ(dialog->leaveTypeField()->errorLabel()->text(), u"İzin tipini seçiniz"_qs);
    EXPECT_FALSE(dialog->isDismissed());
    dialog->dismiss();
}

TEST_F(CalendarPageTest, AnEmptyBreakSavesNoneAndAWordIsRefused) {
    open();
    WorkScheduleEntryDialog* dialog = newEntry();
    ASSERT_TRUE(dialog);
    dialog->employeeField()->comboBox()->setCurrentIndex(0);
    // QComboBox emits activated only when a user picks an item, not on setCurrentIndex, so the
    // test emits it for the dialog to take over the choice.
    Q_EMIT dialog->employeeField()->comboBox()->activated(0);
    // A Turkish number word, not digits, so it is refused as not a number and the dialog stays
    // open for the second try.
    dialog->breakField()->controller()->setText(u"on"_qs);
    dialog->saveButton()->click();
    EXPECT_EQ(dialog->breakField()->errorLabel()->text(), u"Geçerli bir sayı giriniz"_qs);
    dialog->breakField()->controller()->setText(QString());
    dialog->saveButton()->click();
    ASSERT_TRUE(waitUntil([&] { return snackBarLog(&window).contains(u"Plan oluşturuldu."_qs); }));
    const Json sent = server.requestsTo("POST", "/employee-work-schedule").back().json();
    // An empty break is sent as null, meaning none given, and is not replaced by the 60 the field
    // started with.
    EXPECT_TRUE(sent["plannedBreakMinutes"].is_null());
    EXPECT_EQ(sent["employeeId"], "e1");
    EXPECT_EQ(sent["isLeave"], false);
    EXPECT_EQ(sent["passive"], false);
    EXPECT_EQ(sent["businessId"], "b1");
    EXPECT_EQ(sent["corporationId"], "c1");
    // The break check accepts a minus sign, so -15 counts as a number.
    EXPECT_TRUE(WorkScheduleEntryDialog::isBreakText(u"-15"_qs));
}

TEST_F(CalendarPageTest, ARejectedSaveIsToldAndTheWindowFetchedAgain) {
    open();
    // Taken after the first load, so the later comparison counts only the fetch that follows the
    // rejection.
    const size_t before = gridRequests();
    server.script("POST", "/employee-work-schedule",
                  ScriptedResponse::json(409, {{"message", "Çakışan plan var."}}));
    WorkScheduleEntryDialog* dialog = newEntry();
    ASSERT_TRUE(dialog);
    dialog->employeeField()->comboBox()->setCurrentIndex(1);
    Q_EMIT dialog->employeeField()->comboBox()->activated(1);
    dialog->saveButton()->click();
    ASSERT_TRUE(waitUntil([&] { return gridRequests() == before + 1; }));
    // The log marks error messages with a leading "!"; success messages appear without it.
    // Comparing the whole list also shows that no success message was added.
    EXPECT_EQ(snackBarLog(&window), QStringList{u"!Çakışan plan var."_qs});
    // A save the server has answered with a refusal is not left in the journal to be sent again.
    EXPECT_TRUE(commands(businessBox("sync_journal")).empty());
}

TEST_F(CalendarPageTest, ARejectedDeleteIsToldAndTheWindowFetchedAgain) {
    server.seed("/employee-work-schedule",
                {pageShift("w1", DateTime::local(2026, 6, 10, 8), DateTime::local(2026, 6, 10, 12))});
    open();
    const size_t before = gridRequests();
    // The answer has no message of its own, so the test can only check that one error appears, not
    // its words.
    server.script("DELETE", "/employee-work-schedule/w1", ScriptedResponse::json(403, {}));
    page->showEntryDialog(controller.schedules.at(0), std::nullopt, std::nullopt);
    WorkScheduleEntryDialog* dialog = waitForDialog<WorkScheduleEntryDialog>();
    ASSERT_TRUE(dialog);
    dialog->deleteButton()->click();
    ASSERT_TRUE(waitUntil([&] { return gridRequests() == before + 1; }));
    ASSERT_EQ(snackBarLog(&window).size(), 1);
    EXPECT_TRUE(snackBarLog(&window).front().startsWith(u"!"_qs));
    EXPECT_EQ(server.records("/employee-work-schedule").size(), 1u);
}

TEST_F(CalendarPageTest, PressingAnEventOpensItAndAHeldDragOpensANewEntry) {
    server.seed("/employee-work-schedule",
                {pageShift("w1", DateTime::local(2026, 6, 10, 13), DateTime::local(2026, 6, 10, 17))});
    open();
    CalendarPlannerView* view = page->planner();
    // The boxes exist only once the planner has laid out the loaded shifts, and the click below
    // needs a box's rectangle.
    ASSERT_TRUE(waitUntil([&] { return view->eventBoxes().size() == 1; }));
    QTest::mouseClick(view->viewport(), Qt::LeftButton, {},
                      view->eventBoxes()[0].rect.center().toPoint());
    WorkScheduleEntryDialog* edit = waitForDialog<WorkScheduleEntryDialog>();
    ASSERT_TRUE(edit);
    EXPECT_EQ(edit->titleLabel()->text(), u"Planı Düzenle"_qs);
    EXPECT_TRUE(edit->deleteButton());
    EXPECT_EQ(comboText(edit->employeeField()), u"Ayşe Kaya"_qs);
    EXPECT_EQ(edit->breakField()->text(), u"30"_qs);
    edit->dismiss();
    // Waits for the first dialog to go; otherwise the later wait could find the old dialog and
    // take it for the new one.
    ASSERT_TRUE(waitUntil([&] { return !topDialog<WorkScheduleEntryDialog>(); }));

    const PlannerGeometry& g = view->geometry();
    // Turns a minute of the day into a point in the middle of the first column, one pixel below
    // that minute's line so that it falls inside the slot. 9 * 60 is 09:00, well clear of the
    // shift from 13:00 to 17:00.
    const auto at = [&](int minute) {
        return QPoint(int(g.xForDay(0) + g.columnWidth() / 2), int(g.yForMinute(minute) + 1));
    };
    QTest::mousePress(view->viewport(), Qt::LeftButton, {}, at(9 * 60));
    // The hold is measured on the test's clock, so no real waiting is needed; the constant is in
    // milliseconds and the clock in microseconds, hence the factor of 1000. Without this step the
    // press would not yet count as held.
    clock.advance(int64_t(CalendarPlannerView::kHoldMilliseconds) * 1000);
    // A move has no button of its own, so the first button argument is none, while the second
    // reports the left button as still down, as it is in a drag.
    QMouseEvent drag(QEvent::MouseMove, at(9 * 60 + 30), view->viewport()->mapToGlobal(at(9 * 60 + 30)),
                     Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(view->viewport(), &drag);
    QTest::mouseRelease(view->viewport(), Qt::LeftButton, {}, at(9 * 60 + 30));
    WorkScheduleEntryDialog* fresh = waitForDialog<WorkScheduleEntryDialog>();
    ASSERT_TRUE(fresh);
    EXPECT_EQ(fresh->titleLabel()->text(), u"Yeni Plan Ekle"_qs);
    // The first column is 10 June, and the press at 09:00 and the release at 09:30 become the
    // start and end of the new entry.
    EXPECT_EQ(fresh->values().start, DateTime::local(2026, 6, 10, 9, 0));
    EXPECT_EQ(fresh->values().end, DateTime::local(2026, 6, 10, 9, 30));
    fresh->dismiss();
}

TEST_F(CalendarPageTest, AnAppliedDraftFetchesTwoSecondsLaterAndAClosedOneNot) {
    open();
    const size_t before = gridRequests();
    // The page's answer to the dialog is complete when its task is: only then
    // is a refetch timed (or not) on the test's clock.
    QCoro::Task<> closing = page->showAiWeekDraft();
    auto* closed = waitForDialog<AiWeekDraftDialog>();
    ASSERT_TRUE(closed);
    closed->dismiss(false);
    ASSERT_TRUE(waitUntil([&] { return closing.isReady(); }));
    // Five seconds is well past the two second delay, so a fetch wrongly timed by the closed
    // dialog would be due by now.
    clock.advance(5'000'000);
    // The condition is never true, so this simply runs the event loop for 50 real milliseconds and
    // gives an unwanted request the chance to arrive before the count is checked.
    waitUntil([] { return false; }, std::chrono::milliseconds(50));
    EXPECT_EQ(gridRequests(), before);

    QCoro::Task<> applying = page->showAiWeekDraft();
    auto* applied = waitForDialog<AiWeekDraftDialog>();
    ASSERT_TRUE(applied);
    applied->dismiss(true);
    ASSERT_TRUE(waitUntil([&] { return applying.isReady(); }));
    // Checks both sides of the delay: at 1.9 seconds nothing may be fetched, and the further 0.1
    // second below reaches exactly 2.0 and brings one request.
    clock.advance(1'900'000);
    waitUntil([] { return false; }, std::chrono::milliseconds(50));
    EXPECT_EQ(gridRequests(), before);
    clock.advance(100'000);
    ASSERT_TRUE(waitUntil([&] { return gridRequests() == before + 1; }));
}

TEST_F(CalendarPageTest, WhileLoadingTheDesignSystemsAnimationStandsInForTheCalendar) {
    // The server keeps the grid answer back until releaseHeld, which freezes the page in its
    // loading state.
    server.script("POST", kPageGrid,
                  ScriptedResponse::held(ScriptedResponse::json(200, Json::array())));
    // Built directly and not through open(), which waits for the first load and could not see it
    // end while the answer is held.
    page = show(new WorkScheduleCalendarPage(controller, employees));
    ASSERT_TRUE(waitUntil([&] { return server.heldCount() == 1; }));
    QCoreApplication::processEvents();
    auto* loader = page->findChild<ScreenLoader*>();
    ASSERT_TRUE(loader);
    EXPECT_TRUE(loader->isVisible());
    ASSERT_TRUE(loader->icon());
    EXPECT_TRUE(loader->icon()->isVisibleTo(page));
    EXPECT_FALSE(page->planner()->isVisible());
    // From here the load can finish, so the loader and the planner must change places.
    server.releaseHeld();
    ASSERT_TRUE(waitUntil([&] { return page->data().initialLoadDone(); }));
    EXPECT_FALSE(loader->isVisible());
    EXPECT_TRUE(page->planner()->isVisible());
}

TEST_F(CalendarPageTest, AWeekIsPickedThroughAnyOfItsDays) {
    open();
    page->showCopyWeekDialog();
    auto* dialog = waitForDialog<AdminDialog>();
    ASSERT_TRUE(dialog);
    // Emits the field's own request signal in place of a click, which opens the date picker above
    // the copy dialog.
    Q_EMIT dialog->findChild<DateField*>(u"copySourceWeek"_qs)->pickRequested();
    auto* picker = waitForDialog<DatePickerDialog>();
    ASSERT_TRUE(picker);
    EXPECT_EQ(picker->titleLabel()->text(), u"Haftanın herhangi bir gününü seçin"_qs);
    // The Thursday stands for its whole week, so the source sent below is that week's Monday, 22
    // June. The target is left alone and stays at 15 June.
    picker->calendar()->setSelectedDate(QDate(2026, 6, 25));  // a Thursday
    picker->findChild<QPushButton*>(u"datePickerOk"_qs)->click();
    // The accept button is pressed only when the picker has gone and the copy dialog is on top
    // again.
    ASSERT_TRUE(waitUntil([&] { return topDialog<AdminDialog>() == dialog; }));
    dialog->findChild<QPushButton*>(u"copyAccept"_qs)->click();
    // No shifts are seeded, so the successful copy reports zero records.
    ASSERT_TRUE(waitUntil([&] { return snackBarLog(&window).contains(u"0 kayıt kopyalandı."_qs); }));
    EXPECT_EQ(server.requestsTo("POST", "/employee-work-schedule/copy-week").back().json(),
              (Json{{"sourceWeekStart", "2026-06-22"}, {"targetWeekStart", "2026-06-15"}}));
}

TEST_F(CalendarPageTest, CopyingAWeekSendsBothMondaysAndFetchesAgain) {
    open();
    const size_t before = gridRequests();
    page->showCopyWeekDialog();
    auto* dialog = waitForDialog<AdminDialog>();
    ASSERT_TRUE(dialog);
    dialog->findChild<QPushButton*>(u"copyAccept"_qs)->click();
    ASSERT_TRUE(waitUntil([&] { return snackBarLog(&window).contains(u"0 kayıt kopyalandı."_qs); }));
    // With nothing changed in the dialog, the source is the Monday of the clock's current week, 8
    // June, and the target is the Monday after it, 15 June.
    EXPECT_EQ(server.requestsTo("POST", "/employee-work-schedule/copy-week").back().json(),
              (Json{{"sourceWeekStart", "2026-06-08"}, {"targetWeekStart", "2026-06-15"}}));
    // The copy is followed by exactly one new fetch, even though nothing was copied.
    EXPECT_EQ(gridRequests(), before + 1);
}

}  // namespace
