/*
 * Creates, reads and writes expense categories. The record head helpers carry the members common
 * to records, and the category's own four texts are handled here.
 */
#include "models/finance/expense_category.h"

#include "models/core/record_defaults.h"
#include "models/core/record_head.h"
#include "util/json_fields.h"

ExpenseCategory ExpenseCategory::create(ExpenseCategory fields) {
    // Works on the by-value copy, so the caller's category is left as it was.
    applyRecordDefaults(fields);
    return fields;
}

ExpenseCategory ExpenseCategory::fromJson(const Json& json) {
    ExpenseCategory c;
    // Fills the members that the lines below do not touch; toJson mirrors this with
    // writeRecordHead.
    readRecordHead(c, json);
    c.name = JsonFields::text(json, "name");
    c.corporationId = JsonFields::text(json, "corporationId");
    c.businessId = JsonFields::text(json, "businessId");
    c.description = JsonFields::text(json, "description");
    return c;
}

Json ExpenseCategory::toJson() const {
    Json json = Json::object();
    writeRecordHead(*this, json);
    JsonFields::put(json, "name", name);
    JsonFields::put(json, "corporationId", corporationId);
    JsonFields::put(json, "businessId", businessId);
    JsonFields::put(json, "description", description);
    return json;
}
