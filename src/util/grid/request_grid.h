#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "util/grid/filter_param.h"
#include "util/json.h"

// The grid query posted to every "/grid" endpoint and evaluated locally offline.
struct RequestGrid {
    std::optional<std::vector<FilterParam>> filters;  // all must hold
    std::optional<int64_t> page;                      // zero-based
    std::optional<int64_t> pageSize;
    std::optional<std::string> sortField;  // a dotted path is allowed
    std::optional<int> sortOrder;          // 1 ascending, -1 descending

    // Only the fields that are set, in field order; never null.
    Json toJson() const;
    // Throws GridError for a body that is not a grid query.
    static RequestGrid fromJson(const Json& json);
    // The first page of records still in use, by name, narrowed by `more`.
    static RequestGrid activeByName(int64_t pageSize, std::vector<FilterParam> more = {});
};
