/*
 * Keeps the attendance rules of a business as JSON and as a record, with two separate kinds of
 * defaults. fromJson fills in missing rules but leaves id, times and authors alone, while create
 * fills those and leaves the rules alone. A new setting that needs both therefore has to be read
 * first and then passed to create.
 */
#include "models/personnel/pdks_setting.h"

#include "models/core/put_always.h"
#include "models/core/record_defaults.h"
#include "util/json_fields.h"
#include "util/json_integer_fields.h"

PdksSetting PdksSetting::create(PdksSetting fields) {
    applyRecordDefaults(fields, AuthorWithoutUser::None);
    return fields;
}

PdksSetting PdksSetting::fromJson(const Json& json) {
    PdksSetting setting;
    setting.id = JsonFields::text(json, "id");
    setting.corporationId = JsonFields::text(json, "corporationId");
    setting.businessId = JsonFields::text(json, "businessId");
    // The fallback replaces only a missing or null value. A stored 0 stays 0 and a stored false
    // stays false, so a business can do without a standard break or have no minutes of grace.
    setting.standardBreakMinutes =
        JsonIntegerFields::integer(json, "standardBreakMinutes").value_or(kDefaultBreakMinutes);
    setting.autoDeductBreak =
        JsonFields::flag(json, "autoDeductBreak").value_or(kDefaultAutoDeductBreak);
    setting.lateThresholdMinutes = JsonIntegerFields::integer(json, "lateThresholdMinutes")
                                       .value_or(kDefaultLateThresholdMinutes);
    setting.passive = JsonFields::flag(json, "passive");
    setting.createTime = JsonFields::dateTime(json, "createTime");
    setting.updateTime = JsonFields::dateTime(json, "updateTime");
    setting.createdBy = JsonFields::text(json, "createdBy");
    setting.updatedBy = JsonFields::text(json, "updatedBy");
    setting.aiDescription = JsonFields::text(json, "aiDescription");
    setting.aiComment = JsonFields::text(json, "aiComment");
    setting.aiProcessed = JsonFields::flag(json, "aiProcessed");
    return setting;
}

// Rules that were filled in on reading are written as real values: an empty object read and
// written again carries 60, true and 10, with "passive" as null. A record made by create without
// rules writes them as null instead.
Json PdksSetting::toJson() const {
    Json json = Json::object();
    JsonFields::put(json, "id", id);
    putAlways(json, "corporationId", corporationId);
    putAlways(json, "businessId", businessId);
    putAlways(json, "standardBreakMinutes", standardBreakMinutes);
    putAlways(json, "autoDeductBreak", autoDeductBreak);
    putAlways(json, "lateThresholdMinutes", lateThresholdMinutes);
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
