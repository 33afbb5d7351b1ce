/*
 * Turns a maintenance task into JSON and back, one field at a time. Reading fills a local task and
 * returns it at the end, so an exception from a field reader leaves no half-filled task behind.
 * Writing mirrors the reading key by key; a new field has to be added on both sides or it is lost
 * on a round trip.
 */
#include "models/admin/maintenance_task.h"

#include "util/lenient_date_time.h"
#include "util/json_fields.h"

namespace {

// Assigning through the key creates it in either case, which is how the two required names stay in
// the output. A text that is present but empty is written as "", not as null.
void putTextOrNull(Json& json, const char* key, const std::optional<QString>& value) {
    json[key] = value ? Json(value->toStdString()) : Json(nullptr);
}

}  // namespace

MaintenanceTask MaintenanceTask::fromJson(const Json& json) {
    MaintenanceTask t;
    t.id = JsonFields::text(json, "id");
    t.passive = JsonFields::flag(json, "passive");
    t.name = JsonFields::text(json, "name");
    t.description = JsonFields::text(json, "description");
    t.taskType = JsonFields::text(json, "taskType");
    t.cronExpression = JsonFields::text(json, "cronExpression");
    t.enabled = JsonFields::flag(json, "enabled");
    // A date text that does not parse becomes none here, so toJson then leaves the key out instead
    // of returning the original text.
    t.nextFireTime = lenientDateTimeOfAnyKind(json, "nextFireTime");
    t.lastFireTime = lenientDateTimeOfAnyKind(json, "lastFireTime");
    t.configJson = JsonFields::text(json, "configJson");
    t.createTime = lenientDateTimeOfAnyKind(json, "createTime");
    t.updateTime = lenientDateTimeOfAnyKind(json, "updateTime");
    t.createdBy = JsonFields::text(json, "createdBy");
    t.updatedBy = JsonFields::text(json, "updatedBy");
    return t;
}

// A task with no values at all gives just "name" and "taskType", both null.
Json MaintenanceTask::toJson() const {
    Json json = Json::object();
    JsonFields::put(json, "id", id);
    JsonFields::put(json, "passive", passive);
    putTextOrNull(json, "name", name);
    JsonFields::put(json, "description", description);
    putTextOrNull(json, "taskType", taskType);
    JsonFields::put(json, "cronExpression", cronExpression);
    JsonFields::put(json, "enabled", enabled);
    JsonFields::put(json, "nextFireTime", nextFireTime);
    JsonFields::put(json, "lastFireTime", lastFireTime);
    JsonFields::put(json, "configJson", configJson);
    JsonFields::put(json, "createTime", createTime);
    JsonFields::put(json, "updateTime", updateTime);
    JsonFields::put(json, "createdBy", createdBy);
    JsonFields::put(json, "updatedBy", updatedBy);
    return json;
}
