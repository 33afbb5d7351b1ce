#include "models/personnel/employee.h"

#include "models/core/put_always.h"
#include "models/core/record_defaults.h"
#include "util/json_fields.h"
#include "util/json_integer_fields.h"

Employee Employee::create(Employee fields) {
    applyRecordDefaults(fields, AuthorWithoutUser::None);
    return fields;
}

Employee Employee::fromJson(const Json& json) {
    Employee e;
    e.id = JsonFields::text(json, "id");
    e.firstName = JsonFields::text(json, "firstName");
    e.lastName = JsonFields::text(json, "lastName");
    e.identityNumber = JsonFields::text(json, "identityNumber");
    e.pdksId = JsonIntegerFields::integer(json, "pdksId");
    e.keycloakUserId = JsonFields::text(json, "keycloakUserId");
    e.corporationId = JsonFields::text(json, "corporationId");
    e.businessId = JsonFields::text(json, "businessId");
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
    e.aiProcessed = JsonFields::flag(json, "aiProcessed");
    return e;
}

Json Employee::toJson() const {
    Json json = Json::object();
    JsonFields::put(json, "id", id);
    putAlways(json, "firstName", firstName);
    putAlways(json, "lastName", lastName);
    putAlways(json, "identityNumber", identityNumber);
    putAlways(json, "pdksId", pdksId);
    JsonFields::put(json, "keycloakUserId", keycloakUserId);
    putAlways(json, "corporationId", corporationId);
    putAlways(json, "businessId", businessId);
    json["passive"] = passive.value_or(false);
    putAlways(json, "employmentDate", employmentDate);
    putAlways(json, "terminationDate", terminationDate);
    putAlways(json, "createTime", createTime);
    putAlways(json, "updateTime", updateTime);
    putAlways(json, "createdBy", createdBy);
    putAlways(json, "updatedBy", updatedBy);
    putAlways(json, "aiDescription", aiDescription);
    putAlways(json, "aiComment", aiComment);
    putAlways(json, "aiDecision", aiDecision);
    putAlways(json, "aiProcessed", aiProcessed);
    return json;
}
