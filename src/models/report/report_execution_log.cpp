/*
 * Carries one run of a schedule between JSON and the struct. Both directions treat status and
 * error message as plain text, with no check that the two agree. The duration takes integer
 * helpers of its own, apart from the other fields.
 */
#include "models/report/report_execution_log.h"

#include "util/json_fields.h"
#include "util/json_integer_fields.h"
#include "util/lenient_date_time.h"

ReportExecutionLog ReportExecutionLog::fromJson(const Json& json) {
    ReportExecutionLog l;
    l.id = JsonFields::text(json, "id");
    l.passive = JsonFields::flag(json, "passive");
    l.scheduleId = JsonFields::text(json, "scheduleId");
    l.executionTime = lenientDateTimeOfAnyKind(json, "executionTime");
    l.status = JsonFields::text(json, "status");
    l.mediaFileId = JsonFields::text(json, "mediaFileId");
    l.errorMessage = JsonFields::text(json, "errorMessage");
    // Stricter than the weekly digest's counts, which accept a fraction and cut it; exchanging the
    // helper would change which answers are accepted.
    l.durationMs = JsonIntegerFields::integer(json, "durationMs");
    l.createTime = lenientDateTimeOfAnyKind(json, "createTime");
    l.updateTime = lenientDateTimeOfAnyKind(json, "updateTime");
    l.createdBy = JsonFields::text(json, "createdBy");
    l.updatedBy = JsonFields::text(json, "updatedBy");
    return l;
}

Json ReportExecutionLog::toJson() const {
    Json json = Json::object();
    JsonFields::put(json, "id", id);
    JsonFields::put(json, "passive", passive);
    JsonFields::put(json, "scheduleId", scheduleId);
    JsonFields::put(json, "executionTime", executionTime);
    JsonFields::put(json, "status", status);
    JsonFields::put(json, "mediaFileId", mediaFileId);
    JsonFields::put(json, "errorMessage", errorMessage);
    // Paired with the integer read above: the value must go out as a whole number, because
    // fromJson refuses a real.
    JsonIntegerFields::put(json, "durationMs", durationMs);
    JsonFields::put(json, "createTime", createTime);
    JsonFields::put(json, "updateTime", updateTime);
    JsonFields::put(json, "createdBy", createdBy);
    JsonFields::put(json, "updatedBy", updatedBy);
    return json;
}
