/*
 * Keeps the list of maintenance jobs in step with the server. Each operation waits for the service
 * first and changes the list after the answer, so an exception from the service leaves the list
 * untouched. Success and failure are both reported through the context, and the methods that
 * return a bool give false when the service throws.
 */
#include "controllers/admin/maintenance_task_controller.h"

#include "services/admin/maintenance_task_service.h"
#include "util/registry.h"
#include "widgets/snack_bars.h"

namespace {

RequestGrid maintenanceListQuery() {
    return RequestGrid::activeByName(200);
}

// Must be called from inside a catch block, because std::current_exception() gives the error being
// handled there and is null elsewhere.
void maintenanceFailed(const QPointer<QWidget>& context, const QString& fallback) {
    showApiError(context.data(), std::current_exception(), fallback);
}

}  // namespace

MaintenanceTaskController::MaintenanceTaskController()
    : MaintenanceTaskController(Registry::global().find<MaintenanceTaskService>()) {}

MaintenanceTaskController::MaintenanceTaskController(MaintenanceTaskService& service)
    : ScopedState(StateScope::User), m_service(service) {}

void MaintenanceTaskController::dropScopedState() {
    tasks.clear();
}

QCoro::Task<> MaintenanceTaskController::grid(QPointer<QWidget> context) {
    // Remembers whose list was asked for. If the user's scope ends during the wait, the answer is
    // dropped and the cleared list stays empty.
    const ScopeTicket ticket = scopeTicket();
    try {
        std::vector<MaintenanceTask> jobs = co_await m_service.grid(maintenanceListQuery());
        if (ticket.stillCurrent()) {
            tasks.set(std::move(jobs));
        }
    } catch (const std::exception&) {
        maintenanceFailed(context, QStringLiteral("Bakım görevleri yüklenemedi."));
    }
}

QCoro::Task<bool> MaintenanceTaskController::saveRecord(MaintenanceTask job,
                                                        QPointer<QWidget> context) {
    // The list asks for active jobs, so a new job is sent as active whatever the form held.
    job.passive = false;
    const ScopeTicket ticket = scopeTicket();
    try {
        MaintenanceTask saved = co_await m_service.post(std::move(job));
        // The job exists on the server even when the scope has ended. In that case just the append
        // is left out, and the call still returns true.
        if (ticket.stillCurrent()) {
            tasks.append(std::move(saved));
        }
        showSnackBar(context.data(), QStringLiteral("Bakım görevi oluşturuldu."));
        co_return true;
    } catch (const std::exception&) {
        maintenanceFailed(context, QStringLiteral("Görev oluşturulamadı."));
    }
    co_return false;
}

QCoro::Task<bool> MaintenanceTaskController::updateRecord(MaintenanceTask job,
                                                          QPointer<QWidget> context) {
    // Copied before the job is moved into the request, because the id is needed afterwards to find
    // the entry.
    const std::optional<QString> editedId = job.id;
    try {
        MaintenanceTask saved = co_await m_service.put(std::move(job));
        // Replaces the first entry with the edited id and keeps its position, even if the new name
        // would sort elsewhere. Without a match the list stays as it is.
        for (size_t i = 0; i < tasks.size(); ++i) {
            if (tasks.at(i).id == editedId) {
                tasks.replaceAt(i, saved);
                break;
            }
        }
        showSnackBar(context.data(), QStringLiteral("Bakım görevi güncellendi."));
        co_return true;
    } catch (const std::exception&) {
        maintenanceFailed(context, QStringLiteral("Güncelleme başarısız."));
    }
    co_return false;
}

QCoro::Task<bool> MaintenanceTaskController::deleteRecord(QString id, QPointer<QWidget> context) {
    try {
        co_await m_service.deleteById(id);
        // Runs after the server accepted the deletion. When deleteById throws, this step is
        // skipped and the entry stays visible.
        tasks.removeIf([&id](const MaintenanceTask& job) { return job.id == id; });
        showSnackBar(context.data(), QStringLiteral("Bakım görevi silindi."));
        co_return true;
    } catch (const std::exception&) {
        maintenanceFailed(context, QStringLiteral("Silme başarısız."));
    }
    co_return false;
}

QCoro::Task<bool> MaintenanceTaskController::trigger(MaintenanceTask job,
                                                     QPointer<QWidget> context) {
    triggering.set(true);
    bool started = false;
    try {
        // The returned value is the service's own answer. If the call throws, it stays false, and
        // the flag is reset below after either outcome.
        started = co_await m_service.trigger(job.id.value_or(QString()));
        showSnackBar(context.data(),
                     u'"' + job.name.value_or(QString()) + u"\" görevi tetiklendi.");
    } catch (const std::exception&) {
        maintenanceFailed(context, QStringLiteral("Görev tetiklenemedi."));
    }
    triggering.set(false);
    co_return started;
}
