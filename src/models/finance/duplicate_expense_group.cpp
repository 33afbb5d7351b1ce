/*
 * Reads one group of suspected copies, passing each entry to the ledger entry's own reader and
 * keeping the list's order.
 */
#include "models/finance/duplicate_expense_group.h"

#include "util/json_error.h"
#include "util/json_fields.h"
#include "util/json_real_fields.h"

DuplicateExpenseGroup DuplicateExpenseGroup::fromJson(const Json& json) {
    DuplicateExpenseGroup group;
    group.vendorName = JsonFields::text(json, "vendorName");
    group.amount = JsonRealFields::real(json, "amount");
    if (const Json* entries = JsonFields::find(json, "entries")) {
        // Checked before the loop because iterating a JSON object would walk its member values as
        // if they were entries.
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
