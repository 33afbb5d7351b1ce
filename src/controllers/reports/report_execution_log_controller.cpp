/*
 * Loads the recent report runs into an observable list, fetches one schedule's runs past that
 * list, and deletes single runs. Only the latest load may replace the list or report a failure. A
 * delete removes its entry from the list once the service has confirmed it.
 */
#include "controllers/reports/report_execution_log_controller.h"

#include <QPointer>

#include "controllers/reports/report_write.h"
#include "services/reports/report_execution_log_service.h"
#include "util/registry.h"

ReportExecutionLogController::ReportExecutionLogController()
    : ReportExecutionLogController(Registry::global().find<ReportExecutionLogService>()) {}

ReportExecutionLogController::ReportExecutionLogController(ReportExecutionLogService& service)
    : ScopedState(StateScope::Business), m_service(service) {}

void ReportExecutionLogController::dropScopedState() {
    m_loads.abandon();
    logs.clear();
}

QCoro::Task<> ReportExecutionLogController::loadRecent(QWidget* context) {
    QPointer<QWidget> shownOver(context);
    const uint64_t ticket = m_loads.begin();
    try {
        std::vector<ReportExecutionLog> loaded = co_await m_service.recent();
        if (m_loads.isLatest(ticket)) {
            logs.replaceAll(std::move(loaded));
        }
    } catch (...) {
        if (m_loads.isLatest(ticket)) {
            reportFailure(shownOver, QStringLiteral("Log kayıtları yüklenemedi."));
        }
    }
    m_loads.end();
}

// Nothing is caught here, so a service failure reaches the awaiting caller as an exception, which
// the caller has to handle.
QCoro::Task<std::vector<ReportExecutionLog>> ReportExecutionLogController::fetchBySchedule(
    QString scheduleId) {
    std::vector<ReportExecutionLog> runs = co_await m_service.bySchedule(std::move(scheduleId));
    co_return runs;
}

QCoro::Task<bool> ReportExecutionLogController::deleteRecord(QWidget* context, QString id) {
    QPointer<QWidget> shownOver(context);
    // Starts false, so when the service throws, the list stays as it is and the caller gets false.
    bool deleted = false;
    try {
        deleted = co_await m_service.deleteById(id);
        if (shownOver) {
            showCustomSnackBar(shownOver,
                               deleted ? QStringLiteral("Log kaydı silindi.")
                                       : QStringLiteral("Silme başarısız."),
                               !deleted);
        }
    } catch (...) {
        reportFailure(shownOver, QStringLiteral("Silme başarısız."));
    }
    // Doesn't depend on the widget: if it is gone, only the message is left out.
    if (deleted) {
        logs.removeIf([&id](const ReportExecutionLog& l) { return l.id == id; });
    }
    co_return deleted;
}
