// The server's daily digest of one business and the month behind its revenue
// figure. Read-only views of the answers: keys not listed are ignored, absent
// or null values take their defaults, and a present value of another JSON
// kind than the field's fails the whole read with JsonError.
#pragma once

#include <QString>

#include <cstdint>
#include <optional>
#include <vector>

#include "util/date_time.h"
#include "util/json.h"

struct RevenueSummary {
    // Income less expense over the last 30 days.
    double amount = 0;
    // Against the previous period, in per cent.
    std::optional<double> percentChange;

    static RevenueSummary fromJson(const Json& json);
};

struct TaxDebtStatus {
    // Only the JSON true connects; any other value, of any kind, does not.
    bool connected = false;
    // None: undetermined.
    std::optional<bool> hasDebt;

    static TaxDebtStatus fromJson(const Json& json);
};

// One employee with a problem today.
struct AttendanceIssue {
    std::optional<QString> employeeName;
    std::optional<QString> complianceStatus;
    std::optional<int64_t> lateMinutes;
    std::optional<int64_t> earlyExitMinutes;
    std::optional<int64_t> missingMinutes;

    static AttendanceIssue fromJson(const Json& json);
};

struct DailyDigestResponse {
    // The day the digest describes; a text that is no date gives none.
    std::optional<DateTime> date;
    std::optional<RevenueSummary> revenue;
    std::vector<AttendanceIssue> attendanceIssues;
    std::optional<TaxDebtStatus> taxDebt;
    std::optional<QString> aiCommentary;
    // Numbers cut toward zero (3.9 is 3).
    std::optional<int64_t> activeAssetFaults;
    std::optional<int64_t> activeInventoryRequests;

    static DailyDigestResponse fromJson(const Json& json);
};

// One ledger record of a day.
struct RevenueEntry {
    std::optional<DateTime> time;
    std::optional<QString> type;
    double amount = 0;
    std::optional<QString> description;
    // Whether it enters the day's figure: only the JSON false leaves it out.
    bool counted = true;

    static RevenueEntry fromJson(const Json& json);
};

struct RevenueDay {
    std::optional<DateTime> date;
    double income = 0;
    double expense = 0;
    double net = 0;
    std::vector<RevenueEntry> entries;

    static RevenueDay fromJson(const Json& json);
};

struct RevenueDetails {
    std::optional<DateTime> periodStart;
    std::optional<DateTime> periodEnd;
    // The business has revenue hours: only the JSON true.
    bool hasHours = false;
    double income = 0;
    double expense = 0;
    double net = 0;
    // The net of the 30 days before the period.
    std::optional<double> previousNet;
    // Ledger records of the old INCOME/EXPENSE types the server left out.
    int64_t legacyTypeCount = 0;
    std::vector<RevenueDay> days;

    static RevenueDetails fromJson(const Json& json);
};
