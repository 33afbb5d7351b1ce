/*
 * Reads the run logs through the base's readList, which turns to the record box when the server
 * gives no usable answer, and deletes single runs with a plan of its own. Neither list sets boxed,
 * so the server's logs are returned without being stored.
 */
#include "services/reports/report_execution_log_service.h"

#include "util/http/api_exception.h"
#include "util/http/api_path.h"

ReportExecutionLogService::ReportExecutionLogService()
    : ReportService({.path = QStringLiteral("/report-execution-log"),
                     .boxName = QStringLiteral("report_execution_logs"),
                     .scope = BoxScope::Business,
                     .entityType = QStringLiteral("ReportExecutionLog"),
                     .stampsUpdates = false,
                     .onlineOnlyWrites = true}) {}

QCoro::Task<std::vector<ReportExecutionLog>> ReportExecutionLogService::recent() {
    ListRead read{.method = "GET", .path = [path = descriptor().path]() -> QString { return path + u"/recent"; }};
    std::vector<ReportExecutionLog> logs = co_await readList(std::move(read));
    co_return logs;
}

QCoro::Task<std::vector<ReportExecutionLog>> ReportExecutionLogService::bySchedule(
    QString scheduleId) {
    // The path is built by a lambda because readList calls it inside its try block. The keep test
    // runs on boxed records only; the server's answer is returned as it came.
    ListRead read{.method = "GET",
                  .path = [path = descriptor().path, scheduleId] {
                      return ApiPath(path + u"/by-schedule").segment(scheduleId).toString();
                  },
                  .keep = [scheduleId](const ReportExecutionLog& l) {
                      return l.scheduleId == scheduleId;
                  }};
    std::vector<ReportExecutionLog> logs = co_await readList(std::move(read));
    co_return logs;
}

QCoro::Task<bool> ReportExecutionLogService::deleteById(QString id) {
    DeletePlan plan;
    // The answer's body is not read, so an empty one counts as a deletion too. The id object only
    // makes the result non-empty, which becomes true below.
    plan.onAnswer = [path = descriptor().path](const QString& deleted, const HResponse&,
                                               const RecordBox& box) -> std::optional<Json> {
        forget(box, deleted, path);
        return Json{{"id", deleted.toStdString()}};
    };
    try {
        const std::optional<Json> answered = co_await sendDelete(std::move(id), plan);
        co_return answered.has_value();
    } catch (const ApiException&) {
        // This handler must stay ahead of the general one, so that a refusal by the server reaches
        // the caller instead of ending as false.
        throw;
    } catch (const std::exception&) {
        co_return false;
    }
}
