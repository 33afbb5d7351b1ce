#pragma once

#include <QCoroTask>
#include <QDate>
#include <QString>

#include <optional>
#include <vector>

#include "controllers/core/list_loads.h"
#include "models/personnel/employee_work_schedule.h"
#include "services/personnel/work_schedule_service.h"
#include "util/grid/request_grid.h"
#include "util/observable.h"
#include "util/scoped_state.h"

class QWidget;

// The state of the shift screens: the records the calendar shows, whether a
// read runs, and the calendar's employee filter, which lives as long as the
// business stays selected. Writes and the AI draft calls pass the service's
// errors on.
class WorkScheduleController : public ScopedState {
public:
    // Finds the service in the registry.
    WorkScheduleController();
    explicit WorkScheduleController(WorkScheduleService& service);

    WorkScheduleService& service() const { return m_service; }

    RxList<EmployeeWorkSchedule> schedules;
    Rx<bool> isLoading{false};
    Rx<std::optional<QString>> selectedEmployeeId;

    // The rows of one request; the caller decides whether `schedules` shows
    // them (reads of several windows may overlap). Nothing when the read
    // failed, told over `context` while it is there. Loading while any runs.
    QCoro::Task<std::optional<std::vector<EmployeeWorkSchedule>>> grid(QWidget* context,
                                                                        RequestGrid request);
    // Active, of the session's corporation and business, then posted.
    QCoro::Task<std::optional<EmployeeWorkSchedule>> saveRecord(EmployeeWorkSchedule record);
    QCoro::Task<std::optional<EmployeeWorkSchedule>> updateRecord(EmployeeWorkSchedule record);
    QCoro::Task<std::optional<EmployeeWorkSchedule>> deleteRecord(QString id);
    // The number copied; nothing when the copy failed (told over `context`).
    QCoro::Task<std::optional<int64_t>> copyWeek(QWidget* context, QDate sourceWeekStart,
                                                 QDate targetWeekStart);
    QCoro::Task<QString> startAiDraft(QDate weekStart);
    QCoro::Task<int64_t> applyAiDraft(std::vector<Json> items);

protected:
    void dropScopedState() override;

private:
    WorkScheduleService& m_service;
    ListLoads m_loads{isLoading};
};
