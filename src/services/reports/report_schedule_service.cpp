/*
 * Lists the schedules of one report definition through the base's readList. The definition id is
 * used twice: in the request path for the server, and as the filter on boxed records when the
 * server gives no list.
 */
#include "services/reports/report_schedule_service.h"

#include "util/http/api_path.h"

ReportScheduleService::ReportScheduleService()
    : ReportService({.path = QStringLiteral("/report-schedule"),
                     .boxName = QStringLiteral("report_schedules"),
                     .scope = BoxScope::Business,
                     .entityType = QStringLiteral("ReportSchedule"),
                     .stampsUpdates = false,
                     .onlineOnlyWrites = true}) {}

QCoro::Task<std::vector<ReportSchedule>> ReportScheduleService::byDefinition(QString definitionId) {
    // Both lambdas hold their own copies of the id, so they do not depend on the parameter while
    // the request is suspended. As boxed stays false, reading adds nothing to the box.
    ListRead read{.method = "GET",
                  .path = [path = descriptor().path, definitionId] {
                      return ApiPath(path + u"/by-definition").segment(definitionId).toString();
                  },
                  .keep = [definitionId](const ReportSchedule& s) {
                      return s.reportDefinitionId == definitionId;
                  }};
    std::vector<ReportSchedule> schedules = co_await readList(std::move(read));
    co_return schedules;
}
