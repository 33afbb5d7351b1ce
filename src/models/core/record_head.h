// The six fields that most records begin with (id, passive, createTime,
// updateTime, createdBy, updatedBy), read and written in that order.
#pragma once

#include "util/json.h"
#include "util/json_fields.h"

template <typename Record>
void readRecordHead(Record& record, const Json& json) {
    record.id = JsonFields::text(json, "id");
    record.passive = JsonFields::flag(json, "passive");
    record.createTime = JsonFields::dateTimeOfAnyKind(json, "createTime");
    record.updateTime = JsonFields::dateTimeOfAnyKind(json, "updateTime");
    record.createdBy = JsonFields::text(json, "createdBy");
    record.updatedBy = JsonFields::text(json, "updatedBy");
}

template <typename Record>
void writeRecordHead(const Record& record, Json& json) {
    JsonFields::put(json, "id", record.id);
    JsonFields::put(json, "passive", record.passive);
    JsonFields::put(json, "createTime", record.createTime);
    JsonFields::put(json, "updateTime", record.updateTime);
    JsonFields::put(json, "createdBy", record.createdBy);
    JsonFields::put(json, "updatedBy", record.updatedBy);
}
