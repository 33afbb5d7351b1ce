/*
 * Moves a report schedule between JSON and the struct without interpreting it. The cron
 * expression, the recipients and the filter pass through as text, so a malformed one is neither
 * noticed nor corrected here. No defaults are filled in either, so a missing key stays
 * distinguishable from a value.
 */
#include "models/report/report_schedule.h"

#include "util/json_fields.h"
#include "util/lenient_date_time.h"

ReportSchedule ReportSchedule::fromJson(const Json& json) {
    ReportSchedule s;
    s.id = JsonFields::text(json, "id");
    s.passive = JsonFields::flag(json, "passive");
    s.reportDefinitionId = JsonFields::text(json, "reportDefinitionId");
    s.businessId = JsonFields::text(json, "businessId");
    s.corporationId = JsonFields::text(json, "corporationId");
    s.cronExpression = JsonFields::text(json, "cronExpression");
    s.targetFormat = JsonFields::text(json, "targetFormat");
    s.emailRecipients = JsonFields::text(json, "emailRecipients");
    // The filter is a JSON string that itself holds JSON. It is not parsed, and a nested object in
    // its place is the wrong kind for a text and fails the read.
    s.filterJson = JsonFields::text(json, "filterJson");
    s.nextFireTime = lenientDateTimeOfAnyKind(json, "nextFireTime");
    s.active = JsonFields::flag(json, "active");
    s.createTime = lenientDateTimeOfAnyKind(json, "createTime");
    s.updateTime = lenientDateTimeOfAnyKind(json, "updateTime");
    s.createdBy = JsonFields::text(json, "createdBy");
    s.updatedBy = JsonFields::text(json, "updatedBy");
    return s;
}

Json ReportSchedule::toJson() const {
    Json json = Json::object();
    JsonFields::put(json, "id", id);
    JsonFields::put(json, "passive", passive);
    JsonFields::put(json, "reportDefinitionId", reportDefinitionId);
    JsonFields::put(json, "businessId", businessId);
    JsonFields::put(json, "corporationId", corporationId);
    JsonFields::put(json, "cronExpression", cronExpression);
    JsonFields::put(json, "targetFormat", targetFormat);
    JsonFields::put(json, "emailRecipients", emailRecipients);
    JsonFields::put(json, "filterJson", filterJson);
    JsonFields::put(json, "nextFireTime", nextFireTime);
    // Three states survive the round trip: true, false and not given. An explicit false is
    // written, while an empty flag leaves the key out.
    JsonFields::put(json, "active", active);
    JsonFields::put(json, "createTime", createTime);
    JsonFields::put(json, "updateTime", updateTime);
    JsonFields::put(json, "createdBy", createdBy);
    JsonFields::put(json, "updatedBy", updatedBy);
    return json;
}
