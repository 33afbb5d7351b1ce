/*
 * Converts an audit heading, and the request and answer for copying one, to and from JSON. The two
 * read methods call the object check before they touch a field, passing a short description of
 * what was expected. After that the heading is a plain field-by-field mapping, in the same order
 * in both directions.
 */
#include "models/audits/audit_category.h"

#include "models/audits/audit_json.h"
#include "util/json_fields.h"
#include "util/json_integer_fields.h"

AuditCategory AuditCategory::fromJson(const Json& json) {
    AuditJson::requireObject(json, "an audit heading");
    AuditCategory c;
    c.id = JsonFields::text(json, "id");
    c.passive = JsonFields::flag(json, "passive");
    c.corporationId = JsonFields::text(json, "corporationId");
    c.businessId = JsonFields::text(json, "businessId");
    c.employeeId = JsonFields::text(json, "employeeId");
    c.name = JsonFields::text(json, "name");
    c.description = JsonFields::text(json, "description");
    // The times of a heading are kept as texts, unlike the parsed dates of other records. They are
    // not interpreted here, so code that compares or sorts by them has to deal with the format
    // itself.
    c.createTime = JsonFields::text(json, "createTime");
    c.updateTime = JsonFields::text(json, "updateTime");
    c.createdBy = JsonFields::text(json, "createdBy");
    c.updatedBy = JsonFields::text(json, "updatedBy");
    return c;
}

Json AuditCategory::toJson() const {
    Json json = Json::object();
    JsonFields::put(json, "id", id);
    JsonFields::put(json, "passive", passive);
    JsonFields::put(json, "corporationId", corporationId);
    JsonFields::put(json, "businessId", businessId);
    JsonFields::put(json, "employeeId", employeeId);
    JsonFields::put(json, "name", name);
    JsonFields::put(json, "description", description);
    JsonFields::put(json, "createTime", createTime);
    JsonFields::put(json, "updateTime", updateTime);
    JsonFields::put(json, "createdBy", createdBy);
    JsonFields::put(json, "updatedBy", updatedBy);
    return json;
}

Json AuditCategoryCopyRequest::toJson() const {
    Json json = Json::object();
    // Assigned directly, so the key is present even for an empty id. The two targets go through
    // JsonFields::put instead, which leaves out a value that is none.
    json["sourceCategoryId"] = sourceCategoryId.toStdString();
    JsonFields::put(json, "targetBusinessId", targetBusinessId);
    JsonFields::put(json, "targetEmployeeId", targetEmployeeId);
    return json;
}

AuditCategoryCopyResult AuditCategoryCopyResult::fromJson(const Json& json) {
    AuditJson::requireObject(json, "a copy answer");
    // The braces fill the members by position, so the id must stay before the count as in the
    // struct; reordering the members there means reordering this line.
    return {JsonFields::text(json, "newCategoryId"),
            JsonIntegerFields::integer(json, "copiedCheckItemCount")};
}

// Writes the same two keys that fromJson reads, with the count going through the integer helper in
// both directions.
Json AuditCategoryCopyResult::toJson() const {
    Json json = Json::object();
    JsonFields::put(json, "newCategoryId", newCategoryId);
    JsonIntegerFields::put(json, "copiedCheckItemCount", copiedCheckItemCount);
    return json;
}
