// The server's comparison of the selected business's week with the week
// before. Read leniently: an absent or null section reads as an empty one,
// but a value of another JSON kind than expected fails the whole answer.
#pragma once

#include <QString>
#include <QStringList>

#include <cstdint>
#include <optional>

#include "util/date_time.h"
#include "util/json.h"

struct WeeklyRevenueSummary {
    double amount = 0;
    std::optional<double> percentChange;

    static WeeklyRevenueSummary fromJson(const Json& json);
    bool operator==(const WeeklyRevenueSummary&) const = default;
};

// A count of this week against the week before. Numbers sent with a
// fraction are cut toward zero.
struct CountComparison {
    int64_t count = 0;
    int64_t previousCount = 0;
    std::optional<int64_t> percentChange;

    static CountComparison fromJson(const Json& json);
    bool operator==(const CountComparison&) const = default;
};

struct WeeklyDigestResponse {
    std::optional<DateTime> weekStart;
    std::optional<DateTime> weekEnd;
    WeeklyRevenueSummary revenue;
    CountComparison attendanceIssues;
    CountComparison inventoryRequests;
    CountComparison assetFaults;
    // Each element in its text form (a number sent as 3 reads "3").
    QStringList improvementSuggestions;
    std::optional<QString> aiCommentary;

    // Throws JsonError for anything but an object of the expected kinds.
    static WeeklyDigestResponse fromJson(const Json& json);
    bool operator==(const WeeklyDigestResponse&) const = default;
};
