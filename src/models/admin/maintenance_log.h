/*
 * Plain data for one run record. Each field is optional, so a key that had no value stays distinct
 * from a zero, an empty text or false. The duration is a value of its own beside the start and end
 * times, and nothing here compares the three.
 */
#pragma once

#include <QString>

#include <cstdint>
#include <optional>

#include "util/date_time.h"
#include "util/json.h"

// One run of a maintenance job, as the server wrote it.
struct MaintenanceLog {
    std::optional<QString> id;
    std::optional<bool> passive;
    std::optional<QString> taskId;
    std::optional<QString> taskType;
    std::optional<QString> triggeredBy;
    std::optional<DateTime> startTime;
    std::optional<DateTime> endTime;
    std::optional<QString> status;
    std::optional<int64_t> durationMs;
    std::optional<QString> stdoutText;
    std::optional<QString> stderrText;
    std::optional<int64_t> exitCode;
    std::optional<QString> errorMessage;
    std::optional<DateTime> createTime;
    std::optional<DateTime> updateTime;
    std::optional<QString> createdBy;
    std::optional<QString> updatedBy;

    static MaintenanceLog fromJson(const Json& json);
    // Leaves out every field that is none.
    Json toJson() const;

    // Compares all fields, so two reads of the same run differ once its status or end time has
    // changed, even though the id is equal.
    bool operator==(const MaintenanceLog& other) const = default;
};
