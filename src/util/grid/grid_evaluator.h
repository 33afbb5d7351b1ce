// The local evaluation of a grid query over records in their JSON form: the
// same operators, sort and paging as the server, so an offline answer looks like
// a server answer. Kept free of Qt so the test peers can share it.
#pragma once

#include <string_view>
#include <vector>

#include "util/grid/request_grid.h"
#include "util/json.h"

// Departures from the standard evaluation that some entities need; each is
// off by default.
struct GridOptions {
    // "equal", "notEqual", "in" and "notIn" compare two objects by their "id"
    // members alone (a record holding a whole map matches an operand {"id": x}).
    bool compareObjectsById = false;
    // "like" reads "%" anywhere in its operand as any run of characters and
    // "_" as any one character, as the server does, instead of taking only a
    // leading and a trailing "%" as wildcards.
    bool looseTextMatch = false;
    // Records whose "passive" is true are left out before the filters.
    bool dropsPassive = false;
    // Property and sort names are top-level keys; a dotted name is not followed
    // as a path (so it names no value).
    bool topLevelKeysOnly = false;
    // The order operators ("greaterThan" ... "between") pass every record, as
    // any operator this client does not know does.
    bool withoutOrderOperators = false;
};

class GridEvaluator {
public:
    static constexpr int64_t kDefaultPageSize = 10;

    // The page of `records` that `grid` selects: filter, then sort (a stable total
    // order with nulls and unorderable values last), then page. Throws GridError
    // when a comparison meets values without a common order.
    static std::vector<Json> applyOfflineFilters(std::vector<Json> records,
                                                 const RequestGrid& grid,
                                                 const GridOptions& options = {});

    // Reads one property; a dotted name walks nested objects and yields null as
    // soon as the current value is not an object.
    static Json getPropertyValue(const Json& record, std::string_view propertyName);

    static bool evaluateFilter(const Json& value, const FilterParam& filter,
                               const GridOptions& options = {});

private:
    static bool matchesAll(const Json& record, const std::vector<FilterParam>& filters,
                           const GridOptions& options);
    static void sortRecords(std::vector<Json>& records, const std::string& field, bool descending,
                            const GridOptions& options);
    static Json valueOf(const Json& record, std::string_view propertyName,
                        const GridOptions& options);
    static std::vector<Json> pageOf(std::vector<Json> records, int64_t page, int64_t pageSize);
};
