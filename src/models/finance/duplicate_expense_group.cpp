#include "models/finance/duplicate_expense_group.h"

#include "util/json_error.h"
#include "util/json_fields.h"

namespace {

std::optional<double> duplicateGroupNumber(const Json& json, const char* key) {
    const Json* value = JsonFields::find(json, key);
    if (!value) {
        return std::nullopt;
    }
    if (!value->is_number()) {
        throw JsonError(std::string("\"") + key + "\" must be a number, found " +
                        value->type_name());
    }
    return value->get<double>();
}

}  // namespace

DuplicateExpenseGroup DuplicateExpenseGroup::fromJson(const Json& json) {
    DuplicateExpenseGroup group;
    group.vendorName = JsonFields::text(json, "vendorName");
    group.amount = duplicateGroupNumber(json, "amount");
    if (const Json* entries = JsonFields::find(json, "entries")) {
        if (!entries->is_array()) {
            throw JsonError(std::string("\"entries\" must be a list, found ") +
                            entries->type_name());
        }
        for (const Json& entry : *entries) {
            group.entries.push_back(BusinessRevenueTracking::fromJson(entry));
        }
    }
    return group;
}
