/*
 * Converts attendance events to and from JSON and prepares new ones. Only create applies the
 * record defaults; fromJson leaves gaps as none, so reading an event and writing it again adds no
 * values of its own. Reader and writer each spell out the key names, so a renamed key must change
 * in both.
 */
#include "models/personnel/attendance_log.h"

#include "models/core/put_always.h"
#include "models/core/record_defaults.h"
#include "util/json_fields.h"

AttendanceLog AttendanceLog::create(AttendanceLog fields) {
    // The parameter is a copy, so the caller's own record stays as it was.
    applyRecordDefaults(fields, AuthorWithoutUser::None);
    return fields;
}

AttendanceLog AttendanceLog::fromJson(const Json& json) {
    AttendanceLog log;
    log.id = JsonFields::text(json, "id");
    log.corporationId = JsonFields::text(json, "corporationId");
    log.businessId = JsonFields::text(json, "businessId");
    log.employeeId = JsonFields::text(json, "employeeId");
    log.attendanceDateTime = JsonFields::dateTime(json, "attendanceDateTime");
    // Neither this nor the source is compared with the constants in the struct, so an unknown code
    // is kept and written back.
    log.logType = JsonFields::text(json, "logType");
    log.source = JsonFields::text(json, "source");
    log.deviceSerial = JsonFields::text(json, "deviceSerial");
    log.correctionNote = JsonFields::text(json, "correctionNote");
    log.createTime = JsonFields::dateTime(json, "createTime");
    log.updateTime = JsonFields::dateTime(json, "updateTime");
    log.createdBy = JsonFields::text(json, "createdBy");
    log.updatedBy = JsonFields::text(json, "updatedBy");
    log.passive = JsonFields::flag(json, "passive");
    return log;
}

Json AttendanceLog::toJson() const {
    Json json = Json::object();
    JsonFields::put(json, "id", id);
    JsonFields::put(json, "corporationId", corporationId);
    JsonFields::put(json, "businessId", businessId);
    // From here on none is written as null: an event without a note has "correctionNote": null,
    // while one without an id has no "id" key.
    putAlways(json, "employeeId", employeeId);
    putAlways(json, "attendanceDateTime", attendanceDateTime);
    putAlways(json, "logType", logType);
    putAlways(json, "source", source);
    putAlways(json, "deviceSerial", deviceSerial);
    putAlways(json, "correctionNote", correctionNote);
    putAlways(json, "createTime", createTime);
    putAlways(json, "updateTime", updateTime);
    putAlways(json, "createdBy", createdBy);
    putAlways(json, "updatedBy", updatedBy);
    putAlways(json, "passive", passive);
    return json;
}
