/*
 * Runs the service calls behind the shift screens as coroutines. They differ in who hears of a
 * failure: the grid read and the week copy catch everything, show the error over the given widget
 * and return nothing, while saving, updating, deleting and the AI draft calls let exceptions reach
 * the awaiting caller. A read hands back its rows without touching `schedules`, so filling that
 * list is left to the caller.
 */
#include "controllers/personnel/work_schedule_controller.h"

#include <QPointer>
#include <QWidget>

#include "util/registry.h"
#include "util/session_context.h"
#include "widgets/snack_bars.h"

WorkScheduleController::WorkScheduleController()
    : WorkScheduleController(Registry::global().find<WorkScheduleService>()) {}

WorkScheduleController::WorkScheduleController(WorkScheduleService& service)
    : ScopedState(StateScope::Business), m_service(service) {}

// The load count is left alone here, because a read still running calls end() for itself when it
// resumes.
void WorkScheduleController::dropScopedState() {
    schedules.clear();
    selectedEmployeeId.set(std::nullopt);
}

QCoro::Task<std::optional<std::vector<EmployeeWorkSchedule>>> WorkScheduleController::grid(
    QWidget* context, RequestGrid request) {
    // The widget may be destroyed while the read is suspended; the QPointer then turns null and
    // the error goes unshown.
    QPointer<QWidget> shownOver(context);
    m_loads.begin();
    std::optional<std::vector<EmployeeWorkSchedule>> rows;
    try {
        rows = co_await m_service.grid(std::move(request));
    } catch (...) {
        if (shownOver) {
            showApiError(shownOver, std::current_exception(),
                         QStringLiteral("Çalışma planları yüklenirken bir sorun oluştu."));
        }
    }
    // Reached after success and failure alike, since the handler above swallows the exception; a
    // begin() without its end() would leave the screen loading.
    m_loads.end();
    co_return rows;
}

QCoro::Task<std::optional<EmployeeWorkSchedule>> WorkScheduleController::saveRecord(
    EmployeeWorkSchedule record) {
    const auto* session = Registry::global().tryFind<SessionContext>();
    record.passive = false;
    // Overwrites whatever ids the record came with; without a session both end up empty.
    record.corporationId = session ? session->selectedCorporationId() : std::nullopt;
    record.businessId = session ? session->selectedBusinessId() : std::nullopt;
    std::optional<EmployeeWorkSchedule> saved = co_await m_service.post(std::move(record));
    co_return saved;
}

QCoro::Task<std::optional<EmployeeWorkSchedule>> WorkScheduleController::updateRecord(
    EmployeeWorkSchedule record) {
    // Unlike saveRecord(), this keeps the corporation and business ids the record already carries.
    record.passive = false;
    std::optional<EmployeeWorkSchedule> saved = co_await m_service.put(std::move(record));
    co_return saved;
}

QCoro::Task<std::optional<EmployeeWorkSchedule>> WorkScheduleController::deleteRecord(QString id) {
    std::optional<EmployeeWorkSchedule> deleted = co_await m_service.deleteById(std::move(id));
    co_return deleted;
}

QCoro::Task<std::optional<int64_t>> WorkScheduleController::copyWeek(QWidget* context,
                                                                     QDate sourceWeekStart,
                                                                     QDate targetWeekStart) {
    QPointer<QWidget> shownOver(context);
    try {
        std::optional<int64_t> copied =
            co_await m_service.copyWeek(sourceWeekStart, targetWeekStart);
        // Passed on as the service gave it, so an empty result can also arrive without an error
        // having been shown.
        co_return copied;
    } catch (...) {
        if (shownOver) {
            showApiError(shownOver, std::current_exception(),
                         QStringLiteral("Hafta kopyalanırken bir sorun oluştu."));
        }
    }
    co_return std::nullopt;
}

QCoro::Task<QString> WorkScheduleController::startAiDraft(QDate weekStart) {
    QString jobId = co_await m_service.startAiDraft(weekStart);
    co_return jobId;
}

QCoro::Task<int64_t> WorkScheduleController::applyAiDraft(std::vector<Json> items) {
    const int64_t made = co_await m_service.applyAiDraft(std::move(items));
    co_return made;
}
