/*
 * Converts employees to and from JSON and prepares new ones. create fills in the record defaults,
 * while fromJson leaves gaps as none except for the passive flag. Writing separates keys that are
 * dropped when none from keys sent as null, and that choice decides what the receiver sees for an
 * empty field.
 */
#include "models/personnel/employee.h"

#include "models/core/record_defaults.h"
#include "util/json_fields.h"
#include "util/json_integer_fields.h"
#include "util/json_nullable_fields.h"

Employee Employee::create(Employee fields) {
    // Works on the by-value copy, so the caller must use the returned employee.
    applyRecordDefaults(fields, AuthorWithoutUser::None);
    return fields;
}

Employee Employee::fromJson(const Json& json) {
    Employee e;
    e.id = JsonFields::text(json, "id");
    e.firstName = JsonFields::text(json, "firstName");
    e.lastName = JsonFields::text(json, "lastName");
    e.identityNumber = JsonFields::text(json, "identityNumber");
    // Unlike the identity number above, which is a text, this is a number; a value of the wrong
    // kind throws and no employee is returned.
    e.pdksId = JsonIntegerFields::integer(json, "pdksId");
    e.keycloakUserId = JsonFields::text(json, "keycloakUserId");
    e.corporationId = JsonFields::text(json, "corporationId");
    e.businessId = JsonFields::text(json, "businessId");
    // An absent flag is settled as false here, so code that reads the optional after this finds a
    // value.
    e.passive = JsonFields::flag(json, "passive").value_or(false);
    e.employmentDate = JsonFields::dateTime(json, "employmentDate");
    e.terminationDate = JsonFields::dateTime(json, "terminationDate");
    e.createTime = JsonFields::dateTimeOfAnyKind(json, "createTime");
    e.updateTime = JsonFields::dateTimeOfAnyKind(json, "updateTime");
    e.createdBy = JsonFields::text(json, "createdBy");
    e.updatedBy = JsonFields::text(json, "updatedBy");
    e.aiDescription = JsonFields::text(json, "aiDescription");
    e.aiComment = JsonFields::text(json, "aiComment");
    e.aiDecision = JsonFields::text(json, "aiDecision");
    // Stays none when absent, unlike the passive flag, so "not stated" can be told from false.
    e.aiProcessed = JsonFields::flag(json, "aiProcessed");
    return e;
}

Json Employee::toJson() const {
    Json json = Json::object();
    JsonFields::put(json, "id", id);
    JsonNullableFields::put(json, "firstName", firstName);
    JsonNullableFields::put(json, "lastName", lastName);
    JsonNullableFields::put(json, "identityNumber", identityNumber);
    JsonNullableFields::put(json, "pdksId", pdksId);
    // A none drops the key, so emptying this field in memory sends nothing about it, whereas
    // emptying a name sends null.
    JsonFields::put(json, "keycloakUserId", keycloakUserId);
    JsonNullableFields::put(json, "corporationId", corporationId);
    JsonNullableFields::put(json, "businessId", businessId);
    // The member is still an optional that code can set to none; value_or makes that go out as
    // false instead of null.
    json["passive"] = passive.value_or(false);
    JsonNullableFields::put(json, "employmentDate", employmentDate);
    // An employee without an end date is sent with "terminationDate": null, so a date removed in
    // memory is visible to the receiver.
    JsonNullableFields::put(json, "terminationDate", terminationDate);
    JsonNullableFields::put(json, "createTime", createTime);
    JsonNullableFields::put(json, "updateTime", updateTime);
    JsonNullableFields::put(json, "createdBy", createdBy);
    JsonNullableFields::put(json, "updatedBy", updatedBy);
    JsonNullableFields::put(json, "aiDescription", aiDescription);
    JsonNullableFields::put(json, "aiComment", aiComment);
    JsonNullableFields::put(json, "aiDecision", aiDecision);
    JsonNullableFields::put(json, "aiProcessed", aiProcessed);
    return json;
}
