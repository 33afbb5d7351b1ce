/*
 * Loads the run logs of one job and publishes them newest first. A generation counter, raised by
 * each load and by the end of the user's scope, decides whether an answer may still touch the list
 * and the loading flag.
 */
#include "controllers/admin/maintenance_log_controller.h"

#include <algorithm>

#include "services/admin/maintenance_log_service.h"
#include "util/registry.h"
#include "widgets/snack_bars.h"

MaintenanceLogController::MaintenanceLogController()
    : MaintenanceLogController(Registry::global().find<MaintenanceLogService>()) {}

MaintenanceLogController::MaintenanceLogController(MaintenanceLogService& service)
    : ScopedState(StateScope::User), m_service(service) {}

void MaintenanceLogController::dropScopedState() {
    // Makes a load still waiting for its answer stale, so it can't refill the list cleared here.
    ++m_generation;
    logs.clear();
    taskId.set(std::nullopt);
    loading.set(false);
}

void MaintenanceLogController::sortNewestFirst(std::vector<MaintenanceLog>& list) {
    std::stable_sort(list.begin(), list.end(),
                     [](const MaintenanceLog& a, const MaintenanceLog& b) {
                         // Starts of none, 10:00, none, 11:00 become 11:00, 10:00, none, none. Two
                         // logs without a start compare false both ways, as a strict ordering
                         // needs.
                         if (!a.startTime || !b.startTime) {
                             return a.startTime.has_value() && !b.startTime.has_value();
                         }
                         return *a.startTime > *b.startTime;
                     });
}

QCoro::Task<> MaintenanceLogController::loadByTask(QString id, QPointer<QWidget> context) {
    const uint64_t generation = ++m_generation;
    taskId.set(id);
    logs.clear();
    loading.set(true);
    try {
        std::vector<MaintenanceLog> loaded = co_await m_service.byTask(id);
        if (generation != m_generation) {
            co_return;  // a later load owns the list now
        }
        sortNewestFirst(loaded);
        logs.set(std::move(loaded));
    } catch (const std::exception&) {
        // A stale failure is not reported and leaves the loading flag to the newer load.
        if (generation != m_generation) {
            co_return;
        }
        showApiError(context.data(), std::current_exception(),
                     QStringLiteral("Loglar yüklenemedi."));
    }
    loading.set(false);
}
