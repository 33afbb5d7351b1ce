/*
 * Converts one grid filter to and from its JSON object and supplies the ready-made filter on
 * "passive". Reading refuses a wrong shape with GridError, but it accepts operator names it does
 * not know and leaves their meaning to the evaluation.
 */
#include "util/grid/filter_param.h"

#include "util/grid/grid_error.h"

Json FilterParam::toJson() const {
    Json json = Json::object();
    json["propertyName"] = propertyName;
    json["filterType"] = filterType;
    json["filterValue"] = Json(filterValue);
    return json;
}

FilterParam FilterParam::fromJson(const Json& json) {
    if (!json.is_object()) {
        throw GridError("a filter must be an object");
    }
    FilterParam filter;
    const auto name = json.find("propertyName");
    const auto type = json.find("filterType");
    if (name == json.end() || !name->is_string() || type == json.end() || !type->is_string()) {
        throw GridError("a filter needs a propertyName and a filterType text");
    }
    filter.propertyName = name->get<std::string>();
    filter.filterType = type->get<std::string>();
    const auto values = json.find("filterValue");
    if (values != json.end() && values->is_array()) {
        // An empty list is accepted for every operator; only a missing or non-list value leads to
        // the check below.
        filter.filterValue.assign(values->begin(), values->end());
    } else if (filter.filterType != "isNull" && filter.filterType != "isNotNull") {
        throw GridError("filter on '" + filter.propertyName + "' has no filterValue list");
    }
    return filter;
}

FilterParam FilterParam::notPassive() {
    return {"passive", "equal", {Json(false)}};
}
