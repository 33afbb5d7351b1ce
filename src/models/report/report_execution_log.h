#pragma once

#include <QString>

#include <cstdint>
#include <optional>

#include "util/date_time.h"
#include "util/json.h"

// One run of a schedule, written by the server.
struct ReportExecutionLog {
    std::optional<QString> id{};
    std::optional<bool> passive{};
    std::optional<QString> scheduleId{};
    std::optional<DateTime> executionTime{};
    // "SUCCESS" for a run that succeeded; anything else failed.
    std::optional<QString> status{};
    std::optional<QString> mediaFileId{};
    std::optional<QString> errorMessage{};
    // A whole number: a real (even 1500.0) fails the read.
    std::optional<int64_t> durationMs{};
    std::optional<DateTime> createTime{};
    std::optional<DateTime> updateTime{};
    std::optional<QString> createdBy{};
    std::optional<QString> updatedBy{};

    static ReportExecutionLog fromJson(const Json& json);
    Json toJson() const;

    bool operator==(const ReportExecutionLog& other) const = default;
};
