/*
 * Carries an employee's planned shift or leave between JSON and the record, with no defaults in
 * either direction. What the answer left out stays none, so a missing "isLeave" is written back as
 * null even though leave() reads it as false. The two methods have to name the same keys: one that
 * only fromJson knew would be lost as soon as a record was read and sent back.
 */
#include "models/personnel/employee_work_schedule.h"

#include "models/core/put_always.h"
#include "util/json_fields.h"
#include "util/json_integer_fields.h"

EmployeeWorkSchedule EmployeeWorkSchedule::fromJson(const Json& json) {
    EmployeeWorkSchedule record;
    record.id = JsonFields::text(json, "id");
    record.employeeId = JsonFields::text(json, "employeeId");
    record.startDateTime = JsonFields::dateTime(json, "startDateTime");
    record.endDateTime = JsonFields::dateTime(json, "endDateTime");
    // Goes through the integer reader and has no fallback, so none (no break given) stays apart
    // from 0 (a planned break of no minutes).
    record.plannedBreakMinutes = JsonIntegerFields::integer(json, "plannedBreakMinutes");
    record.isLeave = JsonFields::flag(json, "isLeave");
    record.leaveType = JsonFields::text(json, "leaveType");
    record.description = JsonFields::text(json, "description");
    record.corporationId = JsonFields::text(json, "corporationId");
    record.businessId = JsonFields::text(json, "businessId");
    record.passive = JsonFields::flag(json, "passive");
    record.createTime = JsonFields::dateTime(json, "createTime");
    record.updateTime = JsonFields::dateTime(json, "updateTime");
    record.createdBy = JsonFields::text(json, "createdBy");
    record.updatedBy = JsonFields::text(json, "updatedBy");
    record.aiDescription = JsonFields::text(json, "aiDescription");
    record.aiComment = JsonFields::text(json, "aiComment");
    record.aiProcessed = JsonFields::flag(json, "aiProcessed");
    return record;
}

// The keys are put in a slightly different sequence from the reads above (corporation and business
// before the leave fields), which does not matter for the values, as each is found by its key.
Json EmployeeWorkSchedule::toJson() const {
    Json json = Json::object();
    JsonFields::put(json, "id", id);
    putAlways(json, "employeeId", employeeId);
    putAlways(json, "startDateTime", startDateTime);
    putAlways(json, "endDateTime", endDateTime);
    putAlways(json, "plannedBreakMinutes", plannedBreakMinutes);
    putAlways(json, "corporationId", corporationId);
    putAlways(json, "businessId", businessId);
    putAlways(json, "isLeave", isLeave);
    putAlways(json, "leaveType", leaveType);
    putAlways(json, "description", description);
    putAlways(json, "passive", passive);
    putAlways(json, "createTime", createTime);
    putAlways(json, "updateTime", updateTime);
    putAlways(json, "createdBy", createdBy);
    putAlways(json, "updatedBy", updatedBy);
    putAlways(json, "aiDescription", aiDescription);
    putAlways(json, "aiComment", aiComment);
    putAlways(json, "aiProcessed", aiProcessed);
    return json;
}
