#pragma once

#include <QCoroTask>
#include <QDate>
#include <QHash>
#include <QObject>
#include <QPointer>
#include <QString>

#include <cstdint>
#include <optional>
#include <set>
#include <vector>

#include "models/personnel/employee_work_schedule.h"
#include "services/personnel/holiday_service.h"
#include "util/date_time.h"
#include "util/json.h"
#include "widgets/planner/calendar_event.h"

class EmployeeController;
class WorkScheduleController;
class QWidget;

// The data side of the shift calendar, one per open page: the date windows
// fetched (by key, each window's records kept), the holidays of the years
// shown, and the events the planner draws from both. A key names two months,
// so a window is asked again when the one fetched under its key does not
// cover it: a shift on its new days would stay hidden otherwise. Spans of
// days are calendar days at the same clock time, so a clock change never
// moves a window off midnight.
class WorkScheduleCalendarData : public QObject {
    Q_OBJECT

public:
    static constexpr QRgb kHolidayColor = 0xFFE53935;
    static constexpr QRgb kLeaveColor = 0xFFFB8C00;
    static constexpr QRgb kShiftColor = 0xFF5C6BC0;
    static constexpr QRgb kClosedHeader = 0xFFD32F2F;
    static constexpr QRgb kOpenHeader = 0xFFEF5350;

    // Errors are shown over `page`, and nothing more runs once it is gone.
    WorkScheduleCalendarData(WorkScheduleController& schedules, EmployeeController& employees,
                             QWidget* page);

    // The same clock time `days` calendar days away (local time).
    static DateTime addDays(const DateTime& value, int days);
    static DateTime dayKey(const DateTime& value);
    static DateTime weekStart(const DateTime& value);
    // "yyyy-MM" of both ends joined by "_".
    static QString rangeKey(const DateTime& from, const DateTime& to);
    // Planned working minutes of the shifts starting in [from, to).
    static int64_t plannedWorkMinutes(const std::vector<EmployeeWorkSchedule>& records,
                                      const DateTime& from, const DateTime& to);
    static QString formatMinutes(int64_t minutes);

    const DateTime& rangeStart() const { return m_rangeStart; }
    const DateTime& rangeEnd() const { return m_rangeEnd; }
    bool initialLoadDone() const { return m_initialLoadDone; }
    const std::vector<CalendarEvent>& events() const { return m_events; }
    // The header marks of the holidays loaded.
    QHash<QDate, CalendarDayMark> dayMarks() const;

    QCoro::Task<> loadInitialData();
    void onDayChange(const DateTime& day);
    QCoro::Task<> fetchRangeIfNeeded(DateTime from, DateTime to);
    // After a change: forgets the fetched windows and fetches the current one.
    QCoro::Task<> refetch();
    // The refresh action: forgets the windows and loads as on opening.
    QCoro::Task<> refresh();
    // A new business: the filter, windows, holidays and first load start over.
    QCoro::Task<> businessChanged();

    QString employeeName(const std::optional<QString>& id) const;
    CalendarEvent scheduleToEvent(const EmployeeWorkSchedule& record) const;
    // The selected employee's planned time this week and this month.
    QString weekSummary() const;
    QString monthSummary() const;
    void syncCalendar();

Q_SIGNALS:
    void eventsChanged();

private:
    QCoro::Task<bool> ensureHolidays(DateTime from, DateTime to);
    std::vector<EmployeeWorkSchedule> selectedEmployeeRecords() const;
    void showWindow(const QString& key);

    WorkScheduleController& m_schedules;
    EmployeeController& m_employees;
    QPointer<QWidget> m_page;
    HolidayService m_holidayService;
    DateTime m_rangeStart;
    DateTime m_rangeEnd;
    // A window asked for under its key: its span and, once answered, its records.
    struct FetchedWindow {
        DateTime from;
        DateTime to;
        uint64_t ticket = 0;
        std::optional<std::vector<EmployeeWorkSchedule>> records;

        bool covers(const DateTime& start, const DateTime& end) const {
            return !(start < from) && !(to < end);
        }
    };
    void forgetWindows();

    QHash<QString, FetchedWindow> m_loadedRanges;
    uint64_t m_lastTicket = 0;
    QString m_latestKey;
    QString m_shownKey;
    QList<QDate> m_holidayDays;  // insertion order
    QHash<QDate, Json> m_holidaysByDay;
    std::set<int> m_loadedHolidayYears;
    bool m_initialLoadDone = false;
    uint64_t m_generation = 0;  // a business change makes older fetches moot
    std::vector<CalendarEvent> m_events;
};
