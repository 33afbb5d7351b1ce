/*
 * Converts a grid query to and from JSON, leaving a field that is not set out of the object.
 * Reading checks the kind of each field before taking it and treats a missing field and a null one
 * alike, as unset.
 */
#include "util/grid/request_grid.h"

#include "util/grid/grid_error.h"

#include <iterator>

namespace {

template <typename T>
std::optional<T> optionalField(const Json& json, const char* key,
                               bool (Json::*check)() const noexcept) {
    const auto it = json.find(key);
    if (it == json.end() || it->is_null()) {
        return std::nullopt;
    }
    // The check comes first because get converts between number kinds: a page of 1.5 would quietly
    // become 1. is_number_integer also accepts unsigned numbers.
    if (!((*it).*check)()) {
        throw GridError(std::string("grid field '") + key + "' has the wrong kind");
    }
    return it->get<T>();
}

}  // namespace

Json RequestGrid::toJson() const {
    Json json = Json::object();
    // An empty list is still written, as [], so it stays distinct from filters that were never
    // set.
    if (filters) {
        Json list = Json::array();
        for (const auto& filter : *filters) {
            list.push_back(filter.toJson());
        }
        json["filters"] = std::move(list);
    }
    if (page) {
        json["page"] = *page;
    }
    if (pageSize) {
        json["pageSize"] = *pageSize;
    }
    if (sortField) {
        json["sortField"] = *sortField;
    }
    if (sortOrder) {
        json["sortOrder"] = *sortOrder;
    }
    return json;
}

RequestGrid RequestGrid::fromJson(const Json& json) {
    if (!json.is_object()) {
        throw GridError("a grid query must be an object");
    }
    RequestGrid grid;
    const auto filters = json.find("filters");
    if (filters != json.end() && !filters->is_null()) {
        if (!filters->is_array()) {
            throw GridError("grid field 'filters' must be a list");
        }
        // Engages the optional before the loop, so an empty list reads as set but empty.
        grid.filters.emplace();
        for (const auto& filter : *filters) {
            grid.filters->push_back(FilterParam::fromJson(filter));
        }
    }
    grid.page = optionalField<int64_t>(json, "page", &Json::is_number_integer);
    grid.pageSize = optionalField<int64_t>(json, "pageSize", &Json::is_number_integer);
    grid.sortField = optionalField<std::string>(json, "sortField", &Json::is_string);
    grid.sortOrder = optionalField<int>(json, "sortOrder", &Json::is_number_integer);
    return grid;
}

RequestGrid RequestGrid::activeByName(int64_t pageSize, std::vector<FilterParam> more) {
    std::vector<FilterParam> filters{FilterParam::notPassive()};
    // more is this function's own copy, so its elements can be moved out behind the fixed filter.
    filters.insert(filters.end(), std::make_move_iterator(more.begin()),
                   std::make_move_iterator(more.end()));
    return {.filters = std::move(filters),
            .page = 0,
            .pageSize = pageSize,
            .sortField = "name",
            .sortOrder = 1};
}
