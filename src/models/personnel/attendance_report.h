// The attendance report as the server computes it: stored day summaries, the
// rows of the daily work table, the dashboard counters, the weekly workloads
// against the 45-hour limit, and the labour-law warnings.
#pragma once

#include <QString>

#include <cstdint>
#include <optional>

#include "util/date_time.h"
#include "util/json.h"

// One employee on one day as the server stored it. Read leniently: a minute
// count may come as a whole number or a text holding one (anything else reads
// as none), and a date-time that does not parse reads as none.
struct DailyAttendanceSummary {
    std::optional<QString> id{};
    std::optional<QString> corporationId{};
    std::optional<QString> businessId{};
    std::optional<QString> employeeId{};
    std::optional<DateTime> reportDate{};
    std::optional<DateTime> actualSignIn{};
    std::optional<DateTime> actualSignOut{};
    std::optional<DateTime> plannedIn{};
    std::optional<DateTime> plannedOut{};
    std::optional<int64_t> totalBreakMinutes{};
    std::optional<int64_t> netWorkMinutes{};
    std::optional<int64_t> overTimeMinutes{};
    std::optional<int64_t> missingMinutes{};
    std::optional<QString> complianceStatus{};
    std::optional<bool> hasIncompletePunches{};
    std::optional<QString> systemNote{};
    std::optional<bool> passive{};
    std::optional<DateTime> createTime{};
    std::optional<DateTime> updateTime{};
    std::optional<QString> createdBy{};
    std::optional<QString> updatedBy{};
    std::optional<QString> aiDescription{};
    std::optional<QString> aiComment{};
    std::optional<QString> aiDecision{};
    std::optional<bool> aiProcessed{};

    // With the record defaults: a missing id is a new one on every read.
    // Throws JsonError for a text or flag of the wrong kind.
    static DailyAttendanceSummary fromJson(const Json& json);
    // The map the local store keeps and its grid filters on.
    Json toJson() const;
};

// One row of the daily work table. Read strictly: a minute count must be a
// number (its fraction cut) and a date-time ISO-8601 text, or the row fails.
struct EmployeeDailyWorkReport {
    std::optional<QString> id{};
    std::optional<QString> employeeName{};
    std::optional<DateTime> date{};
    std::optional<DateTime> plannedStart{};
    std::optional<DateTime> plannedEnd{};
    std::optional<DateTime> actualStart{};
    std::optional<DateTime> actualEnd{};
    int64_t lateMinutes = 0;
    int64_t earlyExitMinutes = 0;
    int64_t totalBreakMinutes = 0;
    int64_t netWorkMinutes = 0;
    int64_t overTimeMinutes = 0;
    int64_t missingMinutes = 0;
    std::optional<QString> complianceStatus{};
    std::optional<QString> systemNote{};
    bool hasIncompletePunches = false;
    std::optional<bool> passive{};
    std::optional<DateTime> createTime{};
    std::optional<DateTime> updateTime{};
    std::optional<QString> createdBy{};
    std::optional<QString> updatedBy{};

    // With the record defaults. Throws JsonError as described above.
    static EmployeeDailyWorkReport fromJson(const Json& json);
    Json toJson() const;
};

// The counters above the daily table, counted on the client from its rows.
struct EmployeeDashboardMetrics {
    std::optional<QString> id{};
    int64_t lateEmployeeCount = 0;
    int64_t missingPunchCount = 0;
    // Neither is computed anywhere: both stay 0.
    int64_t weeklyLimitBreakers = 0;
    int64_t incompleteBreakPunches = 0;
    int64_t onLeaveTodayCount = 0;
    std::optional<bool> passive{};
    std::optional<DateTime> createTime{};
    std::optional<DateTime> updateTime{};
    std::optional<QString> createdBy{};
    std::optional<QString> updatedBy{};

    // With the record defaults.
    static EmployeeDashboardMetrics create(int64_t late, int64_t missingPunches,
                                           int64_t incompletePunches);
    Json toJson() const;
};

// One employee's week against the weekly limit.
struct WeeklyWorkload {
    static constexpr int64_t kDefaultLimitMinutes = 45 * 60;

    std::optional<QString> employeeId{};
    QString employeeName = QStringLiteral("—");
    std::optional<DateTime> weekStart{};
    std::optional<DateTime> weekEnd{};
    int64_t workedMinutes = 0;
    int64_t plannedRemainingMinutes = 0;
    int64_t projectedMinutes = 0;
    int64_t limitMinutes = kDefaultLimitMinutes;
    // "OK", "EXCEEDED", "PROJECTED_OVER" or "WARNING".
    QString status = QStringLiteral("OK");

    // Throws JsonError for a value of the wrong kind or a malformed date.
    static WeeklyWorkload fromJson(const Json& json);
};

// One labour-law warning of the selected range; the rule type is the server's.
struct LegalComplianceWarning {
    std::optional<QString> employeeId{};
    std::optional<QString> employeeName{};
    std::optional<QString> ruleType{};
    std::optional<QString> message{};
    std::optional<DateTime> date{};

    // Throws JsonError for a value of the wrong kind or a malformed date.
    static LegalComplianceWarning fromJson(const Json& json);
};
