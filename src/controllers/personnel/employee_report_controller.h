#pragma once

#include <QCoroTask>
#include <QString>

#include <cstdint>
#include <optional>

#include "models/personnel/attendance_report.h"
#include "util/date_time.h"
#include "util/observable.h"
#include "util/scoped_state.h"

class EmployeeReportService;
class QWidget;

// The state of the attendance report: the daily rows of a range with their
// counters, the labour-law warnings and the weekly workloads. Lives for the
// whole process, so the lists keep their last contents between visits of the
// same business. Every failure is shown over the asking view while it is on
// screen, never raised.
class EmployeeReportController : public ScopedState {
public:
    // Finds the service in the registry.
    EmployeeReportController();
    explicit EmployeeReportController(EmployeeReportService& service);

    RxList<EmployeeDailyWorkReport> dailyReports;
    Rx<std::optional<EmployeeDashboardMetrics>> dashboard;
    RxList<LegalComplianceWarning> legalWarnings;
    RxList<WeeklyWorkload> weeklyWorkloads;
    Rx<bool> isLoading{false};
    Rx<bool> isWeeklyLoading{false};

    // Overlapping loads may end in any order: the one started last sets the
    // rows and counters, shows its error and ends the loading state.
    QCoro::Task<> fetchDailyWorkReport(QWidget* context, DateTime start, DateTime end);
    // A failure shows its own text, except a refusal for want of rights.
    QCoro::Task<> fetchLegalCompliance(QWidget* context, DateTime start, DateTime end);
    // As the daily load, for the weekly rows.
    QCoro::Task<> fetchWeeklyWorkload(QWidget* context, DateTime date);
    // The number of employee-days recomputed; nothing on a failure.
    QCoro::Task<std::optional<int64_t>> rebuildSummaries(QWidget* context, DateTime start,
                                                         DateTime end);

    // The counters of the rows, one count per employee-day.
    static EmployeeDashboardMetrics countersOf(const std::vector<EmployeeDailyWorkReport>& rows);

protected:
    void dropScopedState() override;

private:
    EmployeeReportService& m_service;
    uint64_t m_dailyGeneration = 0;
    uint64_t m_legalGeneration = 0;
    uint64_t m_weeklyGeneration = 0;
};
