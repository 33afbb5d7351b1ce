#pragma once

#include "models/report/report_schedule.h"
#include "services/reports/report_service.h"

// The schedules of the report definitions. The "report_schedules" box holds
// only what this client wrote.
class ReportScheduleService : public ReportService<ReportSchedule> {
public:
    ReportScheduleService();

    // The server's schedules of the definition, or on any failure the boxed
    // ones of that definition.
    QCoro::Task<std::vector<ReportSchedule>> byDefinition(QString definitionId);
};
