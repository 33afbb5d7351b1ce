/*
 * Maps a report folder to and from JSON, field by field. The tree is not built or checked here: a
 * parent is just an id carried as text, so a folder naming an unknown parent reads like any other.
 */
#include "models/report/report_folder.h"

#include "util/json_fields.h"
#include "util/lenient_date_time.h"

ReportFolder ReportFolder::fromJson(const Json& json) {
    ReportFolder f;
    f.id = JsonFields::text(json, "id");
    f.passive = JsonFields::flag(json, "passive");
    f.name = JsonFields::text(json, "name");
    f.description = JsonFields::text(json, "description");
    f.parentFolderId = JsonFields::text(json, "parentFolderId");
    f.requiredRole = JsonFields::text(json, "requiredRole");
    f.createTime = lenientDateTimeOfAnyKind(json, "createTime");
    f.updateTime = lenientDateTimeOfAnyKind(json, "updateTime");
    f.createdBy = JsonFields::text(json, "createdBy");
    f.updatedBy = JsonFields::text(json, "updatedBy");
    return f;
}

Json ReportFolder::toJson() const {
    // Starting from an object rather than a default Json, which would be null, makes a folder
    // without values {}; one with just the name Sales becomes {"name":"Sales"}.
    Json json = Json::object();
    JsonFields::put(json, "id", id);
    JsonFields::put(json, "passive", passive);
    JsonFields::put(json, "name", name);
    JsonFields::put(json, "description", description);
    JsonFields::put(json, "parentFolderId", parentFolderId);
    JsonFields::put(json, "requiredRole", requiredRole);
    JsonFields::put(json, "createTime", createTime);
    JsonFields::put(json, "updateTime", updateTime);
    JsonFields::put(json, "createdBy", createdBy);
    JsonFields::put(json, "updatedBy", updatedBy);
    return json;
}
