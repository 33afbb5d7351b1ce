#include "models/personnel/pdks_setting.h"

#include "models/core/record_defaults.h"
#include "util/json_fields.h"
#include "util/json_integer_fields.h"
#include "util/json_nullable_fields.h"

PdksSetting PdksSetting::create(PdksSetting fields) {
    applyRecordDefaults(fields, AuthorWithoutUser::None);
    return fields;
}

PdksSetting PdksSetting::fromJson(const Json& json) {
    PdksSetting setting;
    setting.id = JsonFields::text(json, "id");
    setting.corporationId = JsonFields::text(json, "corporationId");
    setting.businessId = JsonFields::text(json, "businessId");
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

Json PdksSetting::toJson() const {
    Json json = Json::object();
    JsonFields::put(json, "id", id);
    JsonNullableFields::put(json, "corporationId", corporationId);
    JsonNullableFields::put(json, "businessId", businessId);
    JsonNullableFields::put(json, "standardBreakMinutes", standardBreakMinutes);
    JsonNullableFields::put(json, "autoDeductBreak", autoDeductBreak);
    JsonNullableFields::put(json, "lateThresholdMinutes", lateThresholdMinutes);
    JsonNullableFields::put(json, "passive", passive);
    JsonNullableFields::put(json, "createTime", createTime);
    JsonNullableFields::put(json, "updateTime", updateTime);
    JsonNullableFields::put(json, "createdBy", createdBy);
    JsonNullableFields::put(json, "updatedBy", updatedBy);
    JsonNullableFields::put(json, "aiDescription", aiDescription);
    JsonNullableFields::put(json, "aiComment", aiComment);
    JsonNullableFields::put(json, "aiProcessed", aiProcessed);
    return json;
}
