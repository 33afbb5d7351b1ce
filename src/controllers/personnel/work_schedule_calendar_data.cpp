/*
 * Feeds the work schedule calendar: it fetches schedules for a window of days, adds the holidays
 * of the years touched, and publishes both as calendar events. fetchRangeIfNeeded() is the centre:
 * it loads holidays, answers from the cached windows or asks the server, then showWindow() and
 * syncCalendar() rebuild the events and emit eventsChanged(). Day changes are ignored until
 * loadInitialData() has finished. After an await the coroutines check that this object still
 * exists and that m_generation, raised by businessChanged(), is unchanged, so answers for a former
 * business are dropped.
 */
#include "controllers/personnel/work_schedule_calendar_data.h"

#include <QWidget>

#include <algorithm>

#include "controllers/personnel/employee_controller.h"
#include "controllers/personnel/work_schedule_controller.h"
#include "models/personnel/leave_types.h"
#include "util/json_fields.h"
#include "util/json_qt.h"
#include "util/registry.h"
#include "util/session_context.h"

namespace {

constexpr int64_t kScheduleMicrosPerMinute = int64_t(60) * 1000 * 1000;
// 28,800,000,000 microseconds, more than 32 bits can hold, hence the 64-bit constants.
constexpr int64_t kScheduleEightHours = 8 * 60 * kScheduleMicrosPerMinute;

// Converted to local time first, because the day can differ: 22:30 UTC on 3 March is already 4
// March at UTC+3.
QDate scheduleLocalDay(const DateTime& value) {
    const DateTime local = value.toLocal();
    return QDate(local.year(), local.month(), local.day());
}

DateTime scheduleMidnight(const QDate& day) {
    return DateTime::local(day.year(), day.month(), day.day());
}

// Only an explicit true counts as closed; a missing field or one of another type makes the holiday
// an open one.
bool scheduleHolidayClosed(const Json& holiday) {
    const Json* closed = JsonFields::find(holiday, "closed");
    return closed && closed->is_boolean() && closed->get<bool>();
}

QString scheduleHolidayName(const Json& holiday) {
    const Json* name = JsonFields::find(holiday, "name");
    return name && name->is_string() ? JsonQt::toQString(name->get<std::string>()) : QString();
}

}  // namespace

// The page is the QObject parent and deletes this object with it, which is why the coroutines
// below watch themselves through a QPointer.
WorkScheduleCalendarData::WorkScheduleCalendarData(WorkScheduleController& schedules,
                                                   EmployeeController& employees, QWidget* page)
    : QObject(page)
    , m_schedules(schedules)
    , m_employees(employees)
    , m_page(page)
    , m_rangeStart(addDays(DateTime::now(), -15))
    , m_rangeEnd(addDays(DateTime::now(), 15)) {}

// Counts in calendar days, not in blocks of 24 hours, so the local clock time is kept across a
// daylight saving change. Relies on DateTime::local() carrying a day number outside the month: 25
// January plus 21 gives day 46, which is 15 February.
DateTime WorkScheduleCalendarData::addDays(const DateTime& value, int days) {
    const DateTime local = value.toLocal();
    return DateTime::local(local.year(), local.month(), int64_t(local.day()) + days, local.hour(),
                           local.minute(), local.second(), local.millisecond(),
                           local.microsecond());
}

DateTime WorkScheduleCalendarData::dayKey(const DateTime& value) {
    return scheduleMidnight(scheduleLocalDay(value));
}

// The week starts on Monday, which QDate numbers 1: a Thursday (4) goes back 3 days, a Sunday (7)
// goes back 6.
DateTime WorkScheduleCalendarData::weekStart(const DateTime& value) {
    const QDate day = scheduleLocalDay(value);
    return scheduleMidnight(day.addDays(1 - day.dayOfWeek()));
}

// Holds only the two months, so different windows can share a key: 5 to 20 March and 10 to 25
// March do. The cache therefore also checks covers() before it uses an entry.
QString WorkScheduleCalendarData::rangeKey(const DateTime& from, const DateTime& to) {
    const auto month = [](const DateTime& value) {
        return scheduleLocalDay(value).toString(QStringLiteral("yyyy-MM"));
    };
    return month(from) + u'_' + month(to);
}

int64_t WorkScheduleCalendarData::plannedWorkMinutes(
    const std::vector<EmployeeWorkSchedule>& records, const DateTime& from, const DateTime& to) {
    int64_t total = 0;
    for (const EmployeeWorkSchedule& record : records) {
        if (record.leave() || !record.startDateTime || !record.endDateTime) {
            continue;
        }
        // The range includes `from` and excludes `to`. A shift counts in full where it starts: one
        // from Sunday 22:00 to Monday 06:00 belongs wholly to the earlier week.
        if (*record.startDateTime < from || !(*record.startDateTime < to)) {
            continue;
        }
        const int64_t duration = (record.endDateTime->microsecondsSinceEpoch() -
                                  record.startDateTime->microsecondsSinceEpoch()) /
                                 kScheduleMicrosPerMinute;
        // Besides skipping an end before the start, this keeps std::clamp valid, as its lower
        // bound must not exceed the upper one.
        if (duration < 0) {
            continue;
        }
        // 09:00 to 18:00 is 540 minutes; a break of 60 leaves 480, one of 600 leaves 0, and a
        // negative break can't raise it above 540.
        total += std::clamp(duration - record.plannedBreakMinutes.value_or(0), int64_t(0),
                            duration);
    }
    return total;
}

// 45 gives "45dak", 120 gives "2sa", 135 gives "2sa 15dak" and 0 gives "0dak". Expects no negative
// number, which plannedWorkMinutes() never returns.
QString WorkScheduleCalendarData::formatMinutes(int64_t minutes) {
    const int64_t hours = minutes / 60;
    const int64_t rest = minutes % 60;
    if (hours == 0) {
        return QString::number(rest) + u"dak";
    }
    if (rest == 0) {
        return QString::number(hours) + u"sa";
    }
    return QString::number(hours) + u"sa " + QString::number(rest) + u"dak";
}

QHash<QDate, CalendarDayMark> WorkScheduleCalendarData::dayMarks() const {
    QHash<QDate, CalendarDayMark> marks;
    for (auto it = m_holidaysByDay.constBegin(); it != m_holidaysByDay.constEnd(); ++it) {
        marks.insert(it.key(), {scheduleHolidayName(*it), QColor::fromRgba(scheduleHolidayClosed(*it)
                                                                       ? kClosedHeader
                                                                       : kOpenHeader)});
    }
    return marks;
}

// The employees come first because the events built by the fetch take their names from that list;
// without it they would show ids.
QCoro::Task<> WorkScheduleCalendarData::loadInitialData() {
    QPointer<WorkScheduleCalendarData> self(this);
    const uint64_t generation = m_generation;
    QWidget* page = m_page;
    co_await m_employees.grid(page);
    if (!self || !m_page || generation != m_generation) {
        co_return;
    }
    const DateTime now = DateTime::now();
    const DateTime from = addDays(now, -15);
    const DateTime to = addDays(now, 15);
    co_await fetchRangeIfNeeded(from, to);
    // Set once the fetch has ended, even if it brought no rows, so that later day changes can ask
    // again.
    if (self && generation == m_generation) {
        m_initialLoadDone = true;
    }
}

// Not awaited: quick paging may leave several fetches running, and m_latestKey decides which one
// is shown. The window is stored for refetch().
void WorkScheduleCalendarData::onDayChange(const DateTime& day) {
    if (!m_initialLoadDone) {
        return;
    }
    m_rangeStart = addDays(day, -7);
    m_rangeEnd = addDays(day, 21);
    fetchRangeIfNeeded(m_rangeStart, m_rangeEnd);
}

// The cache key names neither the business nor the employee, though both shape the request.
// Whoever changes either has to drop the windows, as refetch() and businessChanged() do.
QCoro::Task<> WorkScheduleCalendarData::fetchRangeIfNeeded(DateTime from, DateTime to) {
    QPointer<WorkScheduleCalendarData> self(this);
    const uint64_t generation = m_generation;
    const QString key = rangeKey(from, to);
    // Only the window asked for last is shown, whichever answer comes last.
    m_latestKey = key;
    const bool newHolidays = co_await ensureHolidays(from, to);
    if (!self || !m_page || generation != m_generation) {
        co_return;
    }
    // Looked up only after the await, since the cache may have changed while the holidays loaded.
    const auto known = m_loadedRanges.constFind(key);
    // A covering entry without records is a request still under way, which will show the window
    // itself when it ends. If the window is already shown, the events are rebuilt only for newly
    // arrived holidays.
    if (known != m_loadedRanges.constEnd() && known->covers(from, to)) {
        if (key == m_latestKey && key != m_shownKey && known->records) {
            showWindow(key);
        } else if (newHolidays) {
            syncCalendar();
        }
        co_return;
    }
    // Taken before the request: the same window is never asked twice at once,
    // and an answer for a narrower window of this key no longer lands.
    const uint64_t ticket = ++m_lastTicket;
    m_loadedRanges.insert(key, FetchedWindow{from, to, ticket, std::nullopt});

    std::vector<FilterParam> filters{FilterParam::notPassive()};
    const auto* session = Registry::global().tryFind<SessionContext>();
    if (const auto businessId = session ? session->selectedBusinessId() : std::nullopt) {
        filters.push_back({"businessId", "equal", {Json(JsonQt::toStd(*businessId))}});
    }
    if (const std::optional<QString>& employeeId = m_schedules.selectedEmployeeId.get()) {
        filters.push_back({"employeeId", "equal", {Json(JsonQt::toStd(*employeeId))}});
    }
    // Both ends must lie inside the window, so a shift that crosses its edge is not returned.
    filters.push_back(
        {"startDateTime", "greaterThanOrEqualTo", {Json(JsonQt::toStd(from.toIso8601()))}});
    filters.push_back({"endDateTime", "lessThanOrEqualTo", {Json(JsonQt::toStd(to.toIso8601()))}});
    RequestGrid request{.filters = std::move(filters),
                        .page = 0,
                        .pageSize = 500,
                        .sortField = "startDateTime",
                        .sortOrder = 1};
    QWidget* page = m_page;
    std::optional<std::vector<EmployeeWorkSchedule>> rows =
        co_await m_schedules.grid(page, std::move(request));
    if (!self || generation != m_generation) {
        co_return;
    }
    const auto asked = m_loadedRanges.find(key);
    if (asked == m_loadedRanges.end() || asked->ticket != ticket) {
        co_return;  // forgotten, or asked again for a wider window
    }
    if (!rows) {
        m_loadedRanges.erase(asked);  // the next visit asks again
        co_return;
    }
    // Kept even when another window has been asked for since, so a return to this one needs no
    // request.
    asked->records = std::move(*rows);
    if (key == m_latestKey) {
        showWindow(key);
    }
}

void WorkScheduleCalendarData::showWindow(const QString& key) {
    m_shownKey = key;
    m_schedules.schedules.replaceAll(m_loadedRanges.value(key).records.value_or(
        std::vector<EmployeeWorkSchedule>{}));
    syncCalendar();
}

// Clearing m_shownKey makes the next fetch draw its window again. A request under way no longer
// finds its entry and drops its answer. Holidays are kept.
void WorkScheduleCalendarData::forgetWindows() {
    m_loadedRanges.clear();
    m_shownKey.clear();
}

QCoro::Task<> WorkScheduleCalendarData::refetch() {
    forgetWindows();
    const DateTime from = m_rangeStart;
    const DateTime to = m_rangeEnd;
    co_await fetchRangeIfNeeded(from, to);
}

// Unlike refetch(), this reads the employees again and goes back to the 15 days either side of
// today.
QCoro::Task<> WorkScheduleCalendarData::refresh() {
    forgetWindows();
    co_await loadInitialData();
}

QCoro::Task<> WorkScheduleCalendarData::businessChanged() {
    // Raised before anything is cleared, so that loads still waiting for the former business stop
    // at their next check and can't refill the cache.
    ++m_generation;
    m_schedules.selectedEmployeeId.set(std::nullopt);
    forgetWindows();
    m_holidayDays.clear();
    m_holidaysByDay.clear();
    m_loadedHolidayYears.clear();
    m_initialLoadDone = false;
    co_await loadInitialData();
}

// True when at least one year was newly stored. A window from 20 December to 10 January asks for
// two years, each on its own, so one can fail without the other.
QCoro::Task<bool> WorkScheduleCalendarData::ensureHolidays(DateTime from, DateTime to) {
    QPointer<WorkScheduleCalendarData> self(this);
    const uint64_t generation = m_generation;
    bool arrived = false;
    const int lastYear = scheduleLocalDay(to).year();
    for (int year = scheduleLocalDay(from).year(); year <= lastYear; ++year) {
        if (m_loadedHolidayYears.count(year) != 0) {
            continue;
        }
        // Marked before the request, so that an overlapping call does not ask for the same year; a
        // failure takes the mark back.
        m_loadedHolidayYears.insert(year);
        std::vector<std::pair<QDate, Json>> parsed;
        bool loaded = false;
        try {
            const std::vector<Json> holidays = co_await m_holidayService.list(year);
            for (const Json& holiday : holidays) {
                const std::optional<QDate> day = HolidayService::day(holiday);
                if (!day) {
                    // One undated holiday fails its whole year. As the entries are gathered in
                    // `parsed` first, nothing of that year has been stored yet.
                    throw std::runtime_error("a holiday without a date");
                }
                parsed.emplace_back(*day, holiday);
            }
            loaded = true;
        } catch (...) {
        }
        if (!self || generation != m_generation) {
            co_return false;
        }
        if (!loaded) {
            m_loadedHolidayYears.erase(year);  // asked again at the next fetch
            continue;
        }
        for (auto& [day, holiday] : parsed) {
            // Each day is listed once; a second holiday on the same day replaces the first in the
            // map.
            if (!m_holidaysByDay.contains(day)) {
                m_holidayDays.append(day);
            }
            m_holidaysByDay.insert(day, std::move(holiday));
        }
        arrived = true;
    }
    co_return arrived;
}

// An employee not in the loaded list is shown by the id. Trimming removes the joining space when
// only one of the two names is known.
QString WorkScheduleCalendarData::employeeName(const std::optional<QString>& id) const {
    if (!id) {
        return QStringLiteral("?? Personel");
    }
    for (const Employee& employee : m_employees.employees().items()) {
        if (employee.id == id) {
            const QString name = employee.firstName.value_or(QString()) + u' ' +
                                 employee.lastName.value_or(QString());
            return name.trimmed();
        }
    }
    return *id;
}

CalendarEvent WorkScheduleCalendarData::scheduleToEvent(const EmployeeWorkSchedule& record) const {
    const bool leave = record.leave();
    CalendarEvent event;
    event.title = employeeName(record.employeeId) +
                  (leave ? QString(u" — İzin: " + leaveTypeLabel(record.leaveType)) : u" — Mesai"_qs);
    const DateTime now = DateTime::now();
    // A record with neither time is placed at the present moment and lasts eight hours, so that it
    // still appears.
    event.start = record.startDateTime.value_or(now);
    event.end = record.endDateTime.value_or(now.addMicroseconds(kScheduleEightHours));
    event.color = QColor::fromRgba(leave ? kLeaveColor : kShiftColor);
    event.textColor = Qt::white;
    event.payload = record;
    return event;
}

void WorkScheduleCalendarData::syncCalendar() {
    std::vector<CalendarEvent> events;
    for (const EmployeeWorkSchedule& record : m_schedules.schedules.items()) {
        events.push_back(scheduleToEvent(record));
    }
    for (const QDate& day : m_holidayDays) {
        const Json& holiday = m_holidaysByDay[day];
        CalendarEvent event;
        event.start = scheduleMidnight(day);
        // An all-day event runs to the next day's midnight.
        event.end = scheduleMidnight(day.addDays(1));
        event.allDay = true;
        event.title = scheduleHolidayName(holiday) + (scheduleHolidayClosed(holiday) ? QString()
                                                                       : u" (açık)"_qs);
        event.color = QColor::fromRgba(kHolidayColor);
        event.textColor = Qt::white;
        events.push_back(std::move(event));
    }
    // Stored before the signal, so listeners that read the events get the new ones.
    m_events = std::move(events);
    Q_EMIT eventsChanged();
}

std::vector<EmployeeWorkSchedule> WorkScheduleCalendarData::selectedEmployeeRecords() const {
    std::vector<EmployeeWorkSchedule> records;
    const std::optional<QString>& selected = m_schedules.selectedEmployeeId.get();
    for (const EmployeeWorkSchedule& record : m_schedules.schedules.items()) {
        // Two empty values compare equal, so with nobody selected this returns the records that
        // have no employee.
        if (record.employeeId == selected) {
            records.push_back(record);
        }
    }
    return records;
}

// Adds up the schedules currently shown, not a query of its own, so days outside the shown window
// contribute nothing.
QString WorkScheduleCalendarData::weekSummary() const {
    const DateTime from = weekStart(DateTime::now());
    return formatMinutes(plannedWorkMinutes(selectedEmployeeRecords(), from, addDays(from, 7)));
}

QString WorkScheduleCalendarData::monthSummary() const {
    const DateTime now = DateTime::now().toLocal();
    const DateTime from = DateTime::local(now.year(), now.month(), 1);
    // The first of the next month, excluded from the count. In December this passes month 13 and
    // relies on DateTime::local() carrying it into January.
    const DateTime to = DateTime::local(now.year(), int64_t(now.month()) + 1, 1);
    return formatMinutes(plannedWorkMinutes(selectedEmployeeRecords(), from, to));
}
