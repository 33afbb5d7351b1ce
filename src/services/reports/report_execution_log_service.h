#pragma once

#include "models/report/report_execution_log.h"
#include "services/reports/report_service.h"

// The server's run logs of the schedules; the client only reads and deletes
// them, so the "report_execution_logs" box only ever loses entries.
class ReportExecutionLogService : public ReportService<ReportExecutionLog> {
public:
    ReportExecutionLogService();

    // The latest runs, or on any failure every boxed run.
    QCoro::Task<std::vector<ReportExecutionLog>> recent();
    // The runs of the schedule, or on any failure the boxed ones of it.
    QCoro::Task<std::vector<ReportExecutionLog>> bySchedule(QString scheduleId);
    // True once the server deleted the run (its box entry goes too, a box
    // that can't be written only told on the console);
    // ApiException for another status, false for any other failure.
    QCoro::Task<bool> deleteById(QString id);
};
