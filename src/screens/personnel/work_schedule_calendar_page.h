#pragma once

#include <QCoroTask>
#include <QDate>
#include <QWidget>

#include <optional>

#include "models/personnel/employee_work_schedule.h"
#include "util/date_time.h"

class AppDropdownField;
class CalendarPlannerView;
class ClockTimer;
class ElidedLabel;
class EmployeeController;
class QStackedWidget;
class ScreenLoader;
class WorkScheduleCalendarData;
class WorkScheduleController;

// "Vardiya Takvimi": the business's shifts and leave on a day planner with
// its public holidays, the employee filter with that employee's planned
// hours, the entry dialog, the week copy and the AI week draft. The page
// checks no role: the server decides.
class WorkScheduleCalendarPage : public QWidget {
    Q_OBJECT

public:
    // Finds its controllers in the registry.
    explicit WorkScheduleCalendarPage(QWidget* parent = nullptr);
    WorkScheduleCalendarPage(WorkScheduleController& schedules, EmployeeController& employees,
                             QWidget* parent = nullptr);

    WorkScheduleCalendarData& data() const { return *m_data; }
    CalendarPlannerView* planner() const { return m_view; }

    // The entry dialog for a record, or for a new entry (with a slot's times).
    QCoro::Task<> showEntryDialog(std::optional<EmployeeWorkSchedule> schedule,
                                  std::optional<DateTime> startTime,
                                  std::optional<DateTime> endTime);
    QCoro::Task<> showCopyWeekDialog();
    QCoro::Task<> showAiWeekDraft();
    void chooseEmployee(const std::optional<QString>& employeeId);

private:
    void fillEmployeeFilter();
    void showSummary();
    void showEvents();
    QCoro::Task<> refetchAfter(QString message);

    WorkScheduleController& m_controller;
    EmployeeController& m_employees;
    WorkScheduleCalendarData* m_data;
    AppDropdownField* m_filter;
    QWidget* m_summary;
    ElidedLabel* m_summaryName;
    ElidedLabel* m_summaryWeek;
    ElidedLabel* m_summaryMonth;
    QStackedWidget* m_stack;
    ScreenLoader* m_loader;
    CalendarPlannerView* m_view;
    ClockTimer* m_draftRefetch;
};
