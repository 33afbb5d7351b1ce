/*
 * Fetches the daily work report, legal warnings and weekly workload for a business, and can have
 * the summaries rebuilt. The three fetches have a generation counter each, so a newer request
 * overtakes an older one of its own kind without disturbing the others. The dashboard figures are
 * counted from the daily rows and change together with them. Daily and weekly loading have
 * separate flags; the legal fetch and the rebuild set none.
 */
#include "controllers/personnel/employee_report_controller.h"

#include <QPointer>
#include <QWidget>

#include <exception>
#include <utility>
#include <vector>

#include "models/personnel/attendance_status.h"
#include "services/personnel/employee_report_service.h"
#include "util/registry.h"
#include "widgets/snack_bars.h"

EmployeeReportController::EmployeeReportController()
    : EmployeeReportController(Registry::global().find<EmployeeReportService>()) {}

EmployeeReportController::EmployeeReportController(EmployeeReportService& service)
    : ScopedState(StateScope::Business), m_service(service) {}

// Raising the generations makes answers still on their way count as outdated. Such fetches also
// skip lowering their flags, so that is done here.
void EmployeeReportController::dropScopedState() {
    ++m_dailyGeneration;
    ++m_legalGeneration;
    ++m_weeklyGeneration;
    dailyReports.clear();
    dashboard.set(std::nullopt);
    legalWarnings.clear();
    weeklyWorkloads.clear();
    isLoading.set(false);
    isWeeklyLoading.set(false);
}

// The three counts are independent, so one row can add to several. A late row, an "ABSENT" row and
// a late row with incomplete punches give late 2, absent 1, incomplete 1; no rows give three
// zeros.
EmployeeDashboardMetrics EmployeeReportController::countersOf(
    const std::vector<EmployeeDailyWorkReport>& rows) {
    int64_t late = 0;
    int64_t absent = 0;
    int64_t incomplete = 0;
    for (const EmployeeDailyWorkReport& row : rows) {
        late += AttendanceStatus::isLate(row.complianceStatus) ? 1 : 0;
        absent += row.complianceStatus == QStringLiteral("ABSENT") ? 1 : 0;
        incomplete += row.hasIncompletePunches ? 1 : 0;
    }
    return EmployeeDashboardMetrics::create(late, absent, incomplete);
}

QCoro::Task<> EmployeeReportController::fetchDailyWorkReport(QWidget* context, DateTime start,
                                                             DateTime end) {
    const uint64_t generation = ++m_dailyGeneration;
    QPointer<QWidget> shownOver(context);
    isLoading.set(true);
    try {
        std::vector<EmployeeDailyWorkReport> rows =
            co_await m_service.getDailyWorkReport(start, end);
        if (generation == m_dailyGeneration) {
            // Counted before the rows are moved into the list, because `rows` can't be relied on
            // afterwards.
            EmployeeDashboardMetrics counters = countersOf(rows);
            dailyReports.replaceAll(std::move(rows));
            dashboard.replace(std::move(counters));
        }
    } catch (...) {
        // After a failure the earlier rows and figures stay. An outdated request fails silently,
        // as the user has already asked for something else.
        if (generation == m_dailyGeneration && shownOver) {
            showApiError(shownOver, std::current_exception(),
                         QStringLiteral("Çalışma raporu hazırlanırken sorun oluştu."));
        }
    }
    // An outdated request must leave the flag up, since the newer one is still loading and will
    // lower it.
    if (generation == m_dailyGeneration) {
        isLoading.set(false);
    }
}

QCoro::Task<> EmployeeReportController::fetchLegalCompliance(QWidget* context, DateTime start,
                                                             DateTime end) {
    const uint64_t generation = ++m_legalGeneration;
    QPointer<QWidget> shownOver(context);
    // This service call reports failure inside its answer, so the code looks at `failed` and has
    // no exception to hand to showApiError.
    EmployeeReportService::LegalWarnings answer =
        co_await m_service.getLegalCompliance(start, end);
    if (generation != m_legalGeneration) {
        co_return;
    }
    // Replaced even when the answer failed, with whatever warnings it carries, so those of an
    // earlier period do not remain.
    legalWarnings.replaceAll(std::move(answer.warnings));
    // A refusal for want of rights is no fault to report.
    if (answer.failed && answer.statusCode != 403 && shownOver) {
        showApiError(shownOver, {}, QStringLiteral("Yasal uyum verisi yüklenirken sorun oluştu."));
    }
}

QCoro::Task<> EmployeeReportController::fetchWeeklyWorkload(QWidget* context, DateTime date) {
    const uint64_t generation = ++m_weeklyGeneration;
    QPointer<QWidget> shownOver(context);
    // Kept apart from isLoading, so that a finished daily report does not end the weekly
    // indicator, or the other way round.
    isWeeklyLoading.set(true);
    try {
        std::vector<WeeklyWorkload> rows = co_await m_service.getWeeklyWorkload(date);
        if (generation == m_weeklyGeneration) {
            weeklyWorkloads.replaceAll(std::move(rows));
        }
    } catch (...) {
        if (generation == m_weeklyGeneration && shownOver) {
            showApiError(shownOver, std::current_exception(),
                         QStringLiteral("Haftalık iş yükü yüklenirken sorun oluştu."));
        }
    }
    if (generation == m_weeklyGeneration) {
        isWeeklyLoading.set(false);
    }
}

// Changes none of the lists, so it needs no generation; showing rebuilt figures takes another
// fetch. An empty result means the call failed, whereas 0 means it ran and reported nothing
// produced.
QCoro::Task<std::optional<int64_t>> EmployeeReportController::rebuildSummaries(QWidget* context,
                                                                              DateTime start,
                                                                              DateTime end) {
    QPointer<QWidget> shownOver(context);
    try {
        const int64_t produced = co_await m_service.rebuildSummaries(start, end);
        co_return produced;
    } catch (...) {
        if (shownOver) {
            showApiError(shownOver, std::current_exception(),
                         QStringLiteral("Özetler yeniden üretilemedi."));
        }
    }
    co_return std::nullopt;
}
