#pragma once

#include <QString>

#include <optional>
#include <vector>

#include "models/finance/business_revenue_tracking.h"
#include "util/json.h"

// Ledger entries that the server's duplicate check considers copies of each other.
struct DuplicateExpenseGroup {
    std::optional<QString> vendorName{};
    std::optional<double> amount{};
    std::vector<BusinessRevenueTracking> entries{};

    // Throws JsonError for a value of the wrong kind (a text amount included);
    // no "entries" gives an empty list.
    static DuplicateExpenseGroup fromJson(const Json& json);
};
