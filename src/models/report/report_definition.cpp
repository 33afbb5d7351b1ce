/*
 * Converts a report definition between its JSON form and the struct. Reading starts from a record
 * whose fields are all empty and fills them key by key; writing goes through the same keys in the
 * same order. The key strings stand in both methods, so a renamed or added field has to change in
 * both.
 */
#include "models/report/report_definition.h"

#include "util/json_fields.h"
#include "util/lenient_date_time.h"

ReportDefinition ReportDefinition::fromJson(const Json& json) {
    ReportDefinition d;
    d.id = JsonFields::text(json, "id");
    d.passive = JsonFields::flag(json, "passive");
    d.title = JsonFields::text(json, "title");
    d.description = JsonFields::text(json, "description");
    d.jrxmlContent = JsonFields::text(json, "jrxmlContent");
    d.folderId = JsonFields::text(json, "folderId");
    d.dataSourceUrl = JsonFields::text(json, "dataSourceUrl");
    d.defaultLocale = JsonFields::text(json, "defaultLocale");
    // A date that does not parse leaves its field empty, whereas a text of the wrong kind fails
    // the whole read.
    d.createTime = lenientDateTimeOfAnyKind(json, "createTime");
    d.updateTime = lenientDateTimeOfAnyKind(json, "updateTime");
    d.createdBy = JsonFields::text(json, "createdBy");
    d.updatedBy = JsonFields::text(json, "updatedBy");
    return d;
}

Json ReportDefinition::toJson() const {
    Json json = Json::object();
    JsonFields::put(json, "id", id);
    JsonFields::put(json, "passive", passive);
    JsonFields::put(json, "title", title);
    JsonFields::put(json, "description", description);
    JsonFields::put(json, "jrxmlContent", jrxmlContent);
    JsonFields::put(json, "folderId", folderId);
    JsonFields::put(json, "dataSourceUrl", dataSourceUrl);
    JsonFields::put(json, "defaultLocale", defaultLocale);
    JsonFields::put(json, "createTime", createTime);
    JsonFields::put(json, "updateTime", updateTime);
    JsonFields::put(json, "createdBy", createdBy);
    JsonFields::put(json, "updatedBy", updatedBy);
    return json;
}
