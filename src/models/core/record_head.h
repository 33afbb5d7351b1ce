// The six fields that most records begin with (id, passive, createTime,
// updateTime, createdBy, updatedBy), read and written in that order.
#pragma once

#include "util/json.h"
#include "util/json_fields.h"

// How the two dates read: any value through its text form, or ISO-8601 text only.
enum class HeadDates { AnyKind, TextOnly };

template <typename Record>
void readRecordHead(Record& record, const Json& json, HeadDates dates = HeadDates::AnyKind) {
    const auto date = dates == HeadDates::TextOnly ? &JsonFields::dateTime
                                                   : &JsonFields::dateTimeOfAnyKind;
    record.id = JsonFields::text(json, "id");
    record.passive = JsonFields::flag(json, "passive");
    record.createTime = date(json, "createTime");
    record.updateTime = date(json, "updateTime");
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
