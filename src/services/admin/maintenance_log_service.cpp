/*
 * Fetches the logs of one task by its id and decodes them in the order the server lists them.
 */
#include "services/admin/maintenance_log_service.h"

#include "util/http/api_exception.h"
#include "util/http/api_path.h"
#include "util/http/decode_list_json.h"
#include "util/http/h_client.h"
#include "util/registry.h"
#include "util/session_context.h"

QCoro::Task<std::vector<MaintenanceLog>> MaintenanceLogService::byTask(QString taskId) const {
    HClient client(Registry::global().find<SessionContext>());
    const HResponse answer = co_await client.get(
        ApiPath(QStringLiteral("/maintenance-log/by-task")).segment(taskId).toString());
    if (answer.statusCode != 200) {
        throw apiExceptionFromResponse(answer);
    }
    std::vector<MaintenanceLog> logs;
    // The list is handed over only after the last record is decoded, so an exception from fromJson
    // ends the call without a partial result.
    for (const Json& log : decodeListJson(answer.body)) {
        logs.push_back(MaintenanceLog::fromJson(log));
    }
    co_return logs;
}
