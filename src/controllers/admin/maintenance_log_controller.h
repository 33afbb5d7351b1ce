#pragma once

#include <QCoroTask>
#include <QPointer>
#include <QString>
#include <QWidget>

#include <cstdint>
#include <optional>

#include "models/admin/maintenance_log.h"
#include "util/observable.h"
#include "util/scoped_state.h"

class MaintenanceLogService;

// The run logs of the job whose logs were asked for last. One instance
// serves every job: a new load empties the list at once, and the answer of
// an older load is dropped, so the logs of one job are never shown as
// another's. The logs are the signed-in user's.
class MaintenanceLogController : public ScopedState {
public:
    // Looks the service up in the registry.
    MaintenanceLogController();
    explicit MaintenanceLogController(MaintenanceLogService& service);

    RxList<MaintenanceLog> logs;
    Rx<bool> loading{false};
    // The job the list belongs to.
    Rx<std::optional<QString>> taskId;

    // Newest start first, logs without a start time last. A failure is
    // reported to the context while it is open and leaves the list empty.
    QCoro::Task<> loadByTask(QString id, QPointer<QWidget> context);

    // Newest first, then the logs without a start time, each part keeping
    // the server's order.
    static void sortNewestFirst(std::vector<MaintenanceLog>& list);

protected:
    void dropScopedState() override;

private:
    MaintenanceLogService& m_service;
    uint64_t m_generation = 0;
};
