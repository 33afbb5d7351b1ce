#pragma once

#include <QCoroTask>
#include <QString>

#include <vector>

#include "models/admin/maintenance_log.h"

// The run logs of one maintenance job, straight from the server (never cached).
class MaintenanceLogService {
public:
    // ApiException for any status but 200.
    QCoro::Task<std::vector<MaintenanceLog>> byTask(QString taskId) const;
};
