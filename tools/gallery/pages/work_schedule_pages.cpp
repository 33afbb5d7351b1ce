// The shift calendar (shifts, a leave, a closed and an open holiday, the now
// line) wide and narrow, its entry, copy-week and AI draft dialogs, and the
// holidays screen, against the in-process test server. Needs the test peers
// (a build with tests).

#include "../gallery_registry.h"
#include "../gallery_server.h"

#ifdef VELKORA_GALLERY_PEERS

#include <QTemporaryDir>
#include <QTimer>

#include "controllers/personnel/employee_controller.h"
#include "controllers/personnel/work_schedule_calendar_data.h"
#include "controllers/personnel/work_schedule_controller.h"
#include "peers/test_app_server.h"
#include "platform/memory_secure_store.h"
#include "screens/personnel/holiday_screen.h"
#include "screens/personnel/work_schedule_calendar_page.h"
#include "services/personnel/employee_service.h"
#include "services/personnel/work_schedule_service.h"
#include "util/boxes/quorv_registry.h"
#include "util/registry.h"
#include "widgets/date_field.h"
#include "widgets/dialog_host.h"
#include "widgets/personnel/ai_week_draft_dialog.h"
#include "widgets/personnel/work_schedule_entry_dialog.h"

namespace {

// Gives a local wall-clock time as ISO text, the form in which the shift records carry their start
// and end.
std::string shiftTime(const QDate& day, int hour, int minute = 0) {
    return DateTime::local(day.year(), day.month(), day.day(), hour, minute)
        .toIso8601()
        .toStdString();
}

// Builds one shift record as the server would send it, from whole hours on a single day. The
// optional leave type steers three fields together: without it the record has a 60 minute break,
// isLeave false and a null type; with "ANNUAL" the break is null, isLeave is true and the type is
// filled in.
Json galleryShift(const char* id, const char* employee, const QDate& day, int from, int to,
                  std::optional<const char*> leaveType = std::nullopt) {
    return {{"id", id},
            {"employeeId", employee},
            {"startDateTime", shiftTime(day, from)},
            {"endDateTime", shiftTime(day, to)},
            {"plannedBreakMinutes", leaveType ? Json(nullptr) : Json(60)},
            {"isLeave", leaveType.has_value()},
            {"leaveType", leaveType ? Json(*leaveType) : Json(nullptr)},
            {"businessId", "b1"},
            {"corporationId", "c1"},
            {"passive", false}};
}

// Seeds the server and fills the registry in its constructor. The temporary folder is deleted
// along with this object, so it has to live as long as the boxes use that path; the builders
// therefore keep it in a function static.
struct ScheduleBackEnd {
    MemorySecureStore secureStore;
    QTemporaryDir folder;

    ScheduleBackEnd() {
        TestAppServer& server = galleryServer();
        // All shifts and two of the holidays are placed relative to this day, so the calendar has
        // content around the present whenever the gallery runs.
        const QDate today = DateField::dayOf(DateTime::now());
        server.seed("/employee",
                    {{{"id", "e1"}, {"firstName", "Ayşe"}, {"lastName", "Kaya"},
                      {"businessId", "b1"}, {"passive", false}},
                     {{"id", "e2"}, {"firstName", "Mehmet"}, {"lastName", "Demir"},
                      {"businessId", "b1"}, {"passive", false}},
                     {{"id", "e3"}, {"firstName", "Zeynep"}, {"lastName", "Aydın"},
                      {"businessId", "b1"}, {"passive", false}}});
        std::vector<Json> shifts;
        // Covers seven days from yesterday on. e1 works on six of them, with tomorrow left out; e2
        // works on five, also missing day 2, when e3 is on leave. The ids count from zero:
        // yesterday is "a0", today "a1".
        for (int day = -1; day < 6; ++day) {
            const QDate date = today.addDays(day);
            if (day == 1) {
                continue;  // the closed holiday
            }
            // The temporary string behind c_str() lives until the end of this full expression, so
            // the pointer is valid throughout the call.
            shifts.push_back(galleryShift(("a" + std::to_string(day + 1)).c_str(), "e1", date, 8, 16));
            if (day != 2) {
                shifts.push_back(
                    galleryShift(("m" + std::to_string(day + 1)).c_str(), "e2", date, 12, 20));
            }
        }
        shifts.push_back(galleryShift("l1", "e3", today.addDays(2), 0, 23, "ANNUAL"));
        server.seed("/employee-work-schedule", shifts);
        // Turns an offset from today into yyyy-MM-dd text, since holidays carry a date without a
        // time.
        const auto day = [&](int offset) {
            return today.addDays(offset).toString(Qt::ISODate).toStdString();
        };
        // Tomorrow is closed and the day three days ahead is open, so both kinds fall among the
        // shifts. holidaysLoaded() waits for exactly this number of records, so the two have to
        // change together.
        server.seed("/employee-holiday",
                    {{{"id", "h1"}, {"date", day(1)}, {"name", "Cumhuriyet Bayramı"}, {"closed", true}},
                     {{"id", "h2"}, {"date", day(3)}, {"name", "Ramazan Bayramı Arifesi"},
                      {"closed", false}},
                     {{"id", "h3"}, {"date", QString::number(today.year()).toStdString() + "-01-01"},
                      {"name", "Yılbaşı"}, {"closed", true}}});
        Registry& registry = Registry::global();
        // The constructor can run twice in one process, because the calendar and the holiday
        // builder each have their own static. A box registry already in place is kept, and then
        // this object's store and folder go unused.
        if (!registry.has<QuorvRegistry>()) {
            auto boxes = std::make_unique<QuorvRegistry>(secureStore, folder.path().toStdString());
            // Each wait has to finish before the next step: the registry is initialised first,
            // then the boxes of "b1" are opened, and only then is it handed over. After the move,
            // boxes is null.
            galleryWait(boxes->init());
            galleryWait(boxes->ensureBusinessBoxesOpen({u"b1"_qs}));
            registry.put<QuorvRegistry>(std::move(boxes));
        }
        registry.put<EmployeeService>(std::make_unique<EmployeeService>());
        registry.put<EmployeeController>(std::make_unique<EmployeeController>());
        registry.put<WorkScheduleService>(std::make_unique<WorkScheduleService>());
        registry.put<WorkScheduleController>(std::make_unique<WorkScheduleController>());
    }
};

// Picks the dialog that buildCalendar() opens over the calendar; None leaves the calendar bare.
enum class CalendarDialog { None, Entry, Copy, Draft };

QWidget* buildCalendar(CalendarDialog dialog) {
    // Constructed on the first call, ahead of the first page, and shared by all calendar variants.
    // The seeded dates therefore stay those of the first build.
    static ScheduleBackEnd backEnd;
    auto* page = new WorkScheduleCalendarPage;
    // Deferred to the event loop, so the page has been returned to the caller before a dialog
    // opens on it. With the page as context, the call is dropped if the page is deleted first.
    QTimer::singleShot(0, page, [page, dialog] {
        switch (dialog) {
        case CalendarDialog::None:
            break;
        case CalendarDialog::Entry: {
            // Opened once the employees are there, so its employee is chosen.
            auto* wait = new QTimer(page);
            // Asks every 20 ms whether the first load is done and does nothing until then. The
            // timer is a child of the page and goes away with it.
            QObject::connect(wait, &QTimer::timeout, page, [page, wait] {
                if (!page->data().initialLoadDone()) {
                    return;
                }
                // Stopped before the dialog opens, so a later tick cannot open a second one.
                wait->stop();
                // The record is made here and not picked from the calendar, which allows a
                // description that galleryShift() does not set.
                EmployeeWorkSchedule record = EmployeeWorkSchedule::fromJson(
                    galleryShift("a2", "e1", DateField::dayOf(DateTime::now()), 8, 16));
                record.description = u"Kasa vardiyası"_qs;
                page->showEntryDialog(record, std::nullopt, std::nullopt);
            });
            wait->start(20);
            break;
        }
        // The copy and draft dialogs open at once without waiting for the employees; the ready
        // check still waits for the calendar's data behind them.
        case CalendarDialog::Copy:
            page->showCopyWeekDialog();
            break;
        case CalendarDialog::Draft:
            page->showAiWeekDraft();
            break;
        }
    });
    return page;
}

// All three conditions count: the first load is over, the controller has no load running, and
// there is at least one event to draw. Any other widget type gives false.
bool calendarLoaded(QWidget* page) {
    auto* calendar = qobject_cast<WorkScheduleCalendarPage*>(page);
    return calendar && calendar->data().initialLoadDone() &&
           !Registry::global().find<WorkScheduleController>().isLoading.get() &&
           !calendar->data().events().empty();
}

template <typename Dialog>
bool calendarDialogShown(QWidget* page) {
    // Ready when the calendar is loaded and the topmost dialog is of the expected type. The cast
    // gives null for another type or for no dialog, and it also accepts classes derived from
    // Dialog.
    DialogHost* host = DialogHost::of(page);
    return calendarLoaded(page) && host && qobject_cast<Dialog*>(host->top());
}

QWidget* buildHolidays() {
    // Separate from the static in buildCalendar(), so the first holidays page seeds the server
    // again even if a calendar was built before.
    static ScheduleBackEnd backEnd;
    return new HolidayScreen;
}

bool holidaysLoaded(QWidget* page) {
    auto* screen = qobject_cast<HolidayScreen*>(page);
    return screen && screen->holidays().size() == 3;
}

// A builder takes no arguments, so a lambda without captures fixes the dialog choice.
const GalleryRegistration kCalendarWide{
    {u"shift-calendar"_qs, u"Shift calendar"_qs, [] { return buildCalendar(CalendarDialog::None); },
     QSize(1280, 820)},
    &calendarLoaded};
const GalleryRegistration kCalendarNarrow{
    {u"shift-calendar-narrow"_qs, u"Shift calendar, narrow"_qs,
     [] { return buildCalendar(CalendarDialog::None); }, QSize(700, 820)},
    &calendarLoaded};
const GalleryRegistration kCalendarEntry{
    {u"shift-entry-dialog"_qs, u"Shift calendar: entry dialog"_qs,
     [] { return buildCalendar(CalendarDialog::Entry); }, QSize(1280, 820)},
    &calendarDialogShown<WorkScheduleEntryDialog>};
const GalleryRegistration kCalendarCopy{
    {u"shift-copy-dialog"_qs, u"Shift calendar: copy week"_qs,
     [] { return buildCalendar(CalendarDialog::Copy); }, QSize(1280, 820)},
    &calendarDialogShown<AdminDialog>};
const GalleryRegistration kCalendarDraft{
    {u"shift-ai-draft"_qs, u"Shift calendar: AI week draft"_qs,
     [] { return buildCalendar(CalendarDialog::Draft); }, QSize(1280, 900)},
    &calendarDialogShown<AiWeekDraftDialog>};
const GalleryRegistration kHolidays{
    {u"holidays"_qs, u"Public holidays"_qs, &buildHolidays, QSize(1000, 760)}, &holidaysLoaded};

}  // namespace

#endif
