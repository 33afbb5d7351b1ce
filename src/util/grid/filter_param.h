#pragma once

#include <string>
#include <vector>

#include "util/json.h"

// One filter of a grid query: the property (a dotted path walks into nested
// objects), the operator name and its operands.
struct FilterParam {
    std::string propertyName;
    std::string filterType;
    std::vector<Json> filterValue;

    // Always the three keys, in this order.
    Json toJson() const;
    // Throws GridError for a malformed filter. Only "isNull" and "isNotNull" may
    // come without their operand list.
    static FilterParam fromJson(const Json& json);
    // "passive" equal to false: the records still in use.
    static FilterParam notPassive();
};
