#pragma once

#include <QString>

#include <optional>

#include "util/date_time.h"
#include "util/json.h"

// One change of an item's stock, as the server reports it; read only.
struct StockMovement {
    std::optional<DateTime> createTime{};
    // "IN", "OUT", "ADJUST_IN", "ADJUST_OUT", "RESERVE" or "RELEASE".
    std::optional<QString> type{};
    std::optional<double> quantity{};
    std::optional<double> balanceAfter{};
    std::optional<QString> reason{};

    bool isIncrease() const;
    bool isDecrease() const;

    // Throws JsonError for a value of the wrong kind, also in the server's
    // fields that are not kept (id, referenceType, referenceId, userId).
    static StockMovement fromJson(const Json& json);
};
