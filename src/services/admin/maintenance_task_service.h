#pragma once

#include <QCoroTask>
#include <QString>

#include <optional>
#include <vector>

#include "models/admin/maintenance_task.h"
#include "services/core/entity_service_base.h"
#include "util/grid/request_grid.h"

// The server's maintenance jobs, with the business's encrypted
// "maintenance_tasks" box as a read cache of the list. Writes need the
// server: nothing is journaled, and a refused write leaves the cache alone.
class MaintenanceTaskService : public EntityServiceBase {
public:
    MaintenanceTaskService();

    // The server's jobs (each also cached), or on any other status or
    // failure every cached job as it stands, without filtering, sorting or
    // paging. Fails only when the cache can't be read.
    QCoro::Task<std::vector<MaintenanceTask>> grid(RequestGrid grid);
    // The stored job (cached) on 200 or 201; ApiException otherwise.
    QCoro::Task<MaintenanceTask> post(MaintenanceTask job);
    // PUT at the collection path with the id in the body; the stored job
    // (cached) on 200, ApiException otherwise.
    QCoro::Task<MaintenanceTask> put(MaintenanceTask job);
    // The deleted job on 200 (and its cache entry gone), when the answer
    // holds one; ApiException otherwise.
    QCoro::Task<std::optional<MaintenanceTask>> deleteById(QString id);
    // Starts the job now: true on 200 or 202, ApiException otherwise.
    QCoro::Task<bool> trigger(QString id);
};
