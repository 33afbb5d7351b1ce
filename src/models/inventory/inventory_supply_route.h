#pragma once

#include <QString>

#include <optional>

#include "util/date_time.h"
#include "util/json.h"

// A business's permission to request material from another business (its
// supplier) of the same corporation.
struct InventorySupplyRoute {
    std::optional<QString> id{};
    std::optional<QString> corporationId{};
    std::optional<QString> requesterBusinessId{};
    std::optional<QString> supplierBusinessId{};
    std::optional<bool> passive{};
    std::optional<DateTime> createTime{};
    std::optional<DateTime> updateTime{};
    std::optional<QString> createdBy{};
    std::optional<QString> updatedBy{};

    // A new route between the two businesses, with the record defaults
    // (authors none when nobody is signed in).
    static InventorySupplyRoute create(std::optional<QString> corporationId,
                                       std::optional<QString> requesterBusinessId,
                                       std::optional<QString> supplierBusinessId);

    // Throws JsonError for a value of the wrong kind or a date text that does
    // not parse; a missing passive reads false.
    static InventorySupplyRoute fromJson(const Json& json);
    // Every key but an unset id, none as null; dates as local time.
    Json toJson() const;
};
