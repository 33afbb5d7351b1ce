#pragma once

#include <QString>

#include <cstdint>
#include <optional>

#include "util/date_time.h"
#include "util/json.h"

// A time of day at which a business reports its revenue.
struct BusinessRevenueHour {
    std::optional<QString> id{};
    std::optional<bool> passive{};
    std::optional<DateTime> createTime{};
    std::optional<DateTime> updateTime{};
    std::optional<QString> createdBy{};
    std::optional<QString> updatedBy{};
    std::optional<QString> corporationId{};
    std::optional<QString> businessId{};
    std::optional<QString> label{};
    std::optional<int64_t> hour{};
    std::optional<int64_t> minute{};

    // A new hour of that business at 00:00, with the record defaults applied.
    static BusinessRevenueHour create(std::optional<QString> businessId,
                                      std::optional<QString> corporationId);

    // No defaults; throws JsonError for a value of the wrong kind.
    static BusinessRevenueHour fromJson(const Json& json);
    Json toJson() const;
};
