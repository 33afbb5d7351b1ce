#pragma once

#include <QString>

#include <optional>

#include "util/date_time.h"
#include "util/json.h"

// One maintenance job that the server runs on its own machines: what it is,
// its optional cron schedule and its configuration (a JSON document kept as
// text, which may hold credentials).
struct MaintenanceTask {
    std::optional<QString> id;
    std::optional<bool> passive;
    std::optional<QString> name;
    std::optional<QString> description;
    std::optional<QString> taskType;
    std::optional<QString> cronExpression;
    std::optional<bool> enabled;
    std::optional<DateTime> nextFireTime;
    std::optional<DateTime> lastFireTime;
    std::optional<QString> configJson;
    std::optional<DateTime> createTime;
    std::optional<DateTime> updateTime;
    std::optional<QString> createdBy;
    std::optional<QString> updatedBy;

    // Date-times that are absent or do not parse read as none; a value of
    // another kind in a text or flag field throws JsonError.
    static MaintenanceTask fromJson(const Json& json);
    // Leaves out every field that is none, except "name" and "taskType",
    // which are always written.
    Json toJson() const;

    bool operator==(const MaintenanceTask& other) const = default;
};
