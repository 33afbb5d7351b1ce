#pragma once

#include <QString>

#include <cstdint>
#include <optional>

#include "util/date_time.h"
#include "util/json.h"

// One planned stretch of one employee's time: a working shift with its planned
// break, or a leave of a given type. The AI fields are the server's; they are
// kept and sent back unchanged.
struct EmployeeWorkSchedule {
    std::optional<QString> id{};
    std::optional<QString> employeeId{};
    std::optional<DateTime> startDateTime{};
    std::optional<DateTime> endDateTime{};
    std::optional<int64_t> plannedBreakMinutes{};
    std::optional<bool> isLeave{};
    std::optional<QString> leaveType{};
    std::optional<QString> description{};
    std::optional<QString> corporationId{};
    std::optional<QString> businessId{};
    std::optional<bool> passive{};
    std::optional<DateTime> createTime{};
    std::optional<DateTime> updateTime{};
    std::optional<QString> createdBy{};
    std::optional<QString> updatedBy{};
    std::optional<QString> aiDescription{};
    std::optional<QString> aiComment{};
    std::optional<bool> aiProcessed{};

    bool leave() const { return isLeave.value_or(false); }

    // Every key as its type; absent and null give nothing, any other kind
    // (a fraction for the break too) fails the read with JsonError.
    static EmployeeWorkSchedule fromJson(const Json& json);
    // "id" only when set, then every key, none as null.
    Json toJson() const;
};
