/*
 * Keeps the schedules of one definition in an observable list and passes their creation, change
 * and deletion to a service. Loading for a definition replaces the list unless a later load or a
 * reset came in between. Writes wait for the service first and change the list only when a record
 * comes back, so a failed write leaves both the list and the page mode as they were.
 */
#include "controllers/reports/report_schedule_controller.h"

#include <QPointer>

#include "controllers/reports/report_write.h"
#include "services/reports/report_schedule_service.h"
#include "util/registry.h"
#include "util/session_context.h"

ReportScheduleController::ReportScheduleController()
    : ReportScheduleController(Registry::global().find<ReportScheduleService>()) {}

ReportScheduleController::ReportScheduleController(ReportScheduleService& service)
    : ScopedState(StateScope::Business), m_service(service) {}

void ReportScheduleController::dropScopedState() {
    m_loads.abandon();
    schedules.clear();
    pageMode.set(PageMode::List);
}

QCoro::Task<> ReportScheduleController::loadForDefinition(QWidget* context,
                                                          std::optional<QString> definitionId) {
    QPointer<QWidget> shownOver(context);
    pageMode.set(PageMode::List);
    if (!definitionId || definitionId->isEmpty()) {
        // An earlier definition's load may still be waiting; superseding it keeps its answer out
        // of the list emptied here.
        m_loads.supersede();
        schedules.clear();
        co_return;
    }
    const uint64_t ticket = m_loads.begin();
    try {
        std::vector<ReportSchedule> loaded = co_await m_service.byDefinition(*definitionId);
        if (m_loads.isLatest(ticket)) {
            schedules.replaceAll(std::move(loaded));
        }
    } catch (...) {
        if (m_loads.isLatest(ticket)) {
            reportFailure(shownOver, QStringLiteral("Zamanlayıcılar yüklenemedi."));
        }
    }
    m_loads.end();
}

QCoro::Task<bool> ReportScheduleController::saveRecord(QWidget* context, ReportSchedule schedule) {
    const SessionContext& session = Registry::global().find<SessionContext>();
    schedule.passive = false;
    if (!schedule.active) {
        schedule.active = true;
    }
    // Overwrites whatever the caller had set. The session is read and the scope ticket taken with
    // no wait between them, so both belong to the same selection.
    schedule.businessId = session.selectedBusinessId();
    schedule.corporationId = session.selectedCorporationId();
    const ScopeTicket ticket = scopeTicket();
    QCoro::Task<std::optional<ReportSchedule>> call = m_service.post(std::move(schedule));
    const std::optional<ReportSchedule> saved = co_await reportWrite(
        std::move(call), QPointer<QWidget>(context), QStringLiteral("Zamanlayıcı oluşturuldu."),
        QStringLiteral("Oluşturma başarısız."));
    if (!saved) {
        co_return false;
    }
    // If the scope changed during the wait, the schedule was created for the former business and
    // stays out of the present list.
    if (ticket.stillCurrent()) {
        schedules.append(*saved);
        pageMode.set(PageMode::List);
    }
    co_return true;
}

QCoro::Task<bool> ReportScheduleController::updateRecord(QWidget* context,
                                                         ReportSchedule schedule) {
    QCoro::Task<std::optional<ReportSchedule>> call = m_service.put(std::move(schedule));
    const std::optional<ReportSchedule> saved = co_await reportWrite(
        std::move(call), QPointer<QWidget>(context), QStringLiteral("Zamanlayıcı güncellendi."),
        QStringLiteral("Güncelleme başarısız."));
    if (!saved) {
        co_return false;
    }
    // An id not in the list, say after another definition was loaded meanwhile, changes nothing
    // and adds no entry.
    for (size_t i = 0; i < schedules.size(); ++i) {
        if (schedules.at(i).id == saved->id) {
            schedules.replaceAt(i, *saved);
            break;
        }
    }
    pageMode.set(PageMode::List);
    co_return true;
}

QCoro::Task<bool> ReportScheduleController::deleteRecord(QWidget* context, QString id) {
    // Passes id without a move, because removeIf still compares against it after the wait.
    QCoro::Task<std::optional<ReportSchedule>> call = m_service.deleteById(id);
    const std::optional<ReportSchedule> deleted = co_await reportWrite(
        std::move(call), QPointer<QWidget>(context), QStringLiteral("Zamanlayıcı silindi."),
        QStringLiteral("Silme başarısız."));
    if (!deleted) {
        co_return false;
    }
    schedules.removeIf([&id](const ReportSchedule& s) { return s.id == id; });
    co_return true;
}
