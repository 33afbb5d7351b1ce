/*
 * Maps a maintenance log between JSON and its members. fromJson and toJson name the same keys in
 * the same order, so a field added to one must be added to the other or it is lost on a round
 * trip. Duration and exit code go through the integer helpers in both directions, and the four
 * times share one lenient reader.
 */
#include "models/admin/maintenance_log.h"

#include "util/lenient_date_time.h"
#include "util/json_fields.h"
#include "util/json_integer_fields.h"

MaintenanceLog MaintenanceLog::fromJson(const Json& json) {
    MaintenanceLog l;
    l.id = JsonFields::text(json, "id");
    l.passive = JsonFields::flag(json, "passive");
    l.taskId = JsonFields::text(json, "taskId");
    l.taskType = JsonFields::text(json, "taskType");
    l.triggeredBy = JsonFields::text(json, "triggeredBy");
    l.startTime = lenientDateTimeOfAnyKind(json, "startTime");
    l.endTime = lenientDateTimeOfAnyKind(json, "endTime");
    l.status = JsonFields::text(json, "status");
    l.durationMs = JsonIntegerFields::integer(json, "durationMs");
    // The keys are "stdout" and "stderr", but those names are macros in the C library's stdio
    // header, so the members are called differently.
    l.stdoutText = JsonFields::text(json, "stdout");
    l.stderrText = JsonFields::text(json, "stderr");
    l.exitCode = JsonIntegerFields::integer(json, "exitCode");
    l.errorMessage = JsonFields::text(json, "errorMessage");
    l.createTime = lenientDateTimeOfAnyKind(json, "createTime");
    l.updateTime = lenientDateTimeOfAnyKind(json, "updateTime");
    l.createdBy = JsonFields::text(json, "createdBy");
    l.updatedBy = JsonFields::text(json, "updatedBy");
    return l;
}

Json MaintenanceLog::toJson() const {
    // Starts as an empty object, since a default Json is null.
    Json json = Json::object();
    JsonFields::put(json, "id", id);
    JsonFields::put(json, "passive", passive);
    JsonFields::put(json, "taskId", taskId);
    JsonFields::put(json, "taskType", taskType);
    JsonFields::put(json, "triggeredBy", triggeredBy);
    JsonFields::put(json, "startTime", startTime);
    JsonFields::put(json, "endTime", endTime);
    JsonFields::put(json, "status", status);
    JsonIntegerFields::put(json, "durationMs", durationMs);
    JsonFields::put(json, "stdout", stdoutText);
    JsonFields::put(json, "stderr", stderrText);
    JsonIntegerFields::put(json, "exitCode", exitCode);
    JsonFields::put(json, "errorMessage", errorMessage);
    JsonFields::put(json, "createTime", createTime);
    JsonFields::put(json, "updateTime", updateTime);
    JsonFields::put(json, "createdBy", createdBy);
    JsonFields::put(json, "updatedBy", updatedBy);
    return json;
}
