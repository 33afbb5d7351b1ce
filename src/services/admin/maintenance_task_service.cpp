/*
 * Reads and writes maintenance jobs over HTTP and mirrors what the server confirms into a local
 * record box. The list read falls back on that box when the server can't answer. The writes check
 * the status first and touch the box only afterwards, so the box never holds a change the server
 * refused. trigger leaves the box alone.
 */
#include "services/admin/maintenance_task_service.h"

#include <memory>

#include "services/core/entity_service.h"
#include "util/http/api_exception.h"
#include "util/http/api_path.h"
#include "util/http/h_client.h"
#include "util/registry.h"
#include "util/session_context.h"

namespace {

std::vector<MaintenanceTask> maintenanceTasksOf(const std::vector<Json>& records) {
    std::vector<MaintenanceTask> jobs;
    jobs.reserve(records.size());
    for (const Json& record : records) {
        jobs.push_back(MaintenanceTask::fromJson(record));
    }
    return jobs;
}

}  // namespace

MaintenanceTaskService::MaintenanceTaskService()
    : EntityServiceBase({.path = QStringLiteral("/maintenance-task"),
                         .boxName = QStringLiteral("maintenance_tasks"),
                         .scope = BoxScope::Business,
                         .entityType = QStringLiteral("MaintenanceTask"),
                         .stampsUpdates = false},
                        EntityService<MaintenanceTask>::standardForms()) {}

QCoro::Task<std::vector<MaintenanceTask>> MaintenanceTaskService::grid(RequestGrid grid) {
    // Picked before the request suspends, so the answer goes into the box chosen at the start of
    // the call. It also stands outside the try: a failure to get the box reaches the caller.
    const RecordBox cache = recordBox();
    // Shared with the row reader, which fills it while takeListAnswer runs; it is complete only
    // after that await.
    auto rows = std::make_shared<std::vector<MaintenanceTask>>();
    try {
        HClient client(Registry::global().find<SessionContext>());
        HResponse answer = co_await client.requestGrid(descriptor().path + u"/grid", grid);
        // Any other status throws nothing here and simply falls through to the cached list.
        if (answer.statusCode == 200) {
            ListAnswer::RowReader reader = listRowReader(forms(), rows);
            co_await takeListAnswer(std::move(answer), std::move(reader), cache);
            // Rows gathered before a failure are never mixed into the fallback, which reads the
            // box afresh.
            std::vector<MaintenanceTask> jobs = std::move(*rows);
            co_return jobs;
        }
    } catch (const std::exception&) {
        // Answered from the cache below.
    }
    co_return maintenanceTasksOf(cache.all());
}

QCoro::Task<MaintenanceTask> MaintenanceTaskService::post(MaintenanceTask job) {
    const RecordBox cache = recordBox();
    const HResponse answer = co_await request("POST", descriptor().path, job.toJson());
    if (answer.statusCode != 200 && answer.statusCode != 201) {
        throw apiExceptionFromResponse(answer);
    }
    // The box and the caller both get the job built from the server's answer, not the one passed
    // in, so values the server filled in are kept.
    const Json stored = forms().record(answer.json());
    cache.put(stored);
    co_return MaintenanceTask::fromJson(stored);
}

QCoro::Task<MaintenanceTask> MaintenanceTaskService::put(MaintenanceTask job) {
    const RecordBox cache = recordBox();
    const HResponse answer = co_await request("PUT", descriptor().path, job.toJson());
    if (answer.statusCode != 200) {
        throw apiExceptionFromResponse(answer);
    }
    const Json stored = forms().record(answer.json());
    cache.put(stored);
    co_return MaintenanceTask::fromJson(stored);
}

QCoro::Task<std::optional<MaintenanceTask>> MaintenanceTaskService::deleteById(QString id) {
    const RecordBox cache = recordBox();
    const HResponse answer = co_await request("DELETE", recordPath(id));
    if (answer.statusCode != 200) {
        throw apiExceptionFromResponse(answer);
    }
    // Removed before the answer is decoded: the server has already deleted the job, so an
    // unreadable body must not leave it in the box.
    cache.remove(id);
    try {
        co_return MaintenanceTask::fromJson(answer.json());
    } catch (const std::exception&) {
        co_return std::nullopt;  // deleted all the same; the answer held no job
    }
}

QCoro::Task<bool> MaintenanceTaskService::trigger(QString id) {
    // The id goes in through segment() and the fixed suffix is added after it, giving the
    // collection path, the id, then "/trigger".
    const QString path = ApiPath(descriptor().path).segment(id).toString() + u"/trigger";
    const HResponse answer = co_await request("POST", path);
    if (answer.statusCode != 200 && answer.statusCode != 202) {
        throw apiExceptionFromResponse(answer);
    }
    // False is never returned; a refusal shows up as an exception.
    co_return true;
}
