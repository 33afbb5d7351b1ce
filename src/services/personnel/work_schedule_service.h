#pragma once

#include <QCoroTask>
#include <QDate>

#include <optional>
#include <vector>

#include "models/personnel/employee_work_schedule.h"
#include "services/core/entity_service.h"

// The business's shifts and leave, kept in its "work_schedules" box and
// journaled as "EmployeeWorkSchedule" while the server cannot be reached. The
// week copy and the AI week draft need the server: their failures reach the
// caller and nothing is journaled.
class WorkScheduleService : public EntityService<EmployeeWorkSchedule> {
public:
    WorkScheduleService();

    // The deleted record; nothing when the answer's body is no record. Hides
    // the family's call so that a body of another kind is not read as one.
    QCoro::Task<std::optional<EmployeeWorkSchedule>> deleteById(QString id);

    // The number of records copied, nothing when the answer does not say.
    QCoro::Task<std::optional<int64_t>> copyWeek(QDate sourceWeekStart, QDate targetWeekStart);
    // The job id of a draft of the week starting on that Monday (200 or 202).
    QCoro::Task<QString> startAiDraft(QDate weekStart);
    // The job's answer as it came.
    QCoro::Task<Json> aiDraftResult(QString jobId);
    // The number of shifts made from the kept rows, sent as they came (0 when
    // the answer does not say).
    QCoro::Task<int64_t> applyAiDraft(std::vector<Json> items);

protected:
    void gridRequestFailed(const QString& error) override;
    void gridAnswerRefused(const HResponse& answer) override;
};
