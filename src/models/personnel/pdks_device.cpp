/*
 * Reads and writes terminals, the users enrolled in them and their counter snapshots. Terminals
 * and users get the record defaults after reading, so gaps in the server's answer are filled
 * before anyone sees the record; a status gets none and keeps its gaps. A server's terminal that
 * is to be stored as JSON goes through checked, which runs the read and the write in one go and
 * takes back an invented id.
 */
#include "models/personnel/pdks_device.h"

#include "models/core/put_always.h"
#include "models/core/record_defaults.h"
#include "util/json_fields.h"
#include "util/json_integer_fields.h"
#include "util/json_error.h"
#include "util/lenient_date_time.h"

PdksDevice PdksDevice::create(PdksDevice fields) {
    applyRecordDefaults(fields, AuthorWithoutUser::None);
    return fields;
}

PdksDevice PdksDevice::fromJson(const Json& json) {
    PdksDevice device;
    device.id = JsonFields::text(json, "id");
    device.deviceName = JsonFields::text(json, "deviceName");
    device.serialNo = JsonFields::text(json, "serialNo");
    device.ipAddress = JsonFields::text(json, "ipAddress");
    device.port = JsonIntegerFields::integer(json, "port");
    device.brand = JsonFields::text(json, "brand");
    device.model = JsonFields::text(json, "model");
    device.corporationId = JsonFields::text(json, "corporationId");
    device.businessId = JsonFields::text(json, "businessId");
    // The three times of a terminal are read leniently, unlike those of a terminal user below, so
    // one malformed time does not make the whole terminal unreadable.
    device.lastConnectionTime = lenientDateTimeOfAnyKind(json, "lastConnectionTime");
    device.active = JsonFields::flag(json, "active");
    device.passive = JsonFields::flag(json, "passive");
    device.createTime = lenientDateTimeOfAnyKind(json, "createTime");
    device.updateTime = lenientDateTimeOfAnyKind(json, "updateTime");
    device.createdBy = JsonFields::text(json, "createdBy");
    device.updatedBy = JsonFields::text(json, "updatedBy");
    device.aiDescription = JsonFields::text(json, "aiDescription");
    device.aiComment = JsonFields::text(json, "aiComment");
    device.aiDecision = JsonFields::text(json, "aiDecision");
    device.aiProcessed = JsonFields::flag(json, "aiProcessed");
    // The defaults must come last: applied earlier, they would be overwritten by the reads, and a
    // missing key would turn back into none.
    return create(std::move(device));
}

Json PdksDevice::toJson() const {
    Json json = Json::object();
    JsonFields::put(json, "id", id);
    putAlways(json, "deviceName", deviceName);
    putAlways(json, "serialNo", serialNo);
    putAlways(json, "ipAddress", ipAddress);
    putAlways(json, "port", port);
    putAlways(json, "brand", brand);
    putAlways(json, "model", model);
    putAlways(json, "corporationId", corporationId);
    putAlways(json, "businessId", businessId);
    JsonFields::put(json, "lastConnectionTime", lastConnectionTime);
    putAlways(json, "active", active);
    putAlways(json, "passive", passive);
    putAlways(json, "createTime", createTime);
    putAlways(json, "updateTime", updateTime);
    putAlways(json, "createdBy", createdBy);
    putAlways(json, "updatedBy", updatedBy);
    putAlways(json, "aiDescription", aiDescription);
    putAlways(json, "aiComment", aiComment);
    putAlways(json, "aiDecision", aiDecision);
    putAlways(json, "aiProcessed", aiProcessed);
    return json;
}

Json PdksDevice::checked(const Json& json) {
    Json record = fromJson(json).toJson();
    // The test looks at the incoming JSON, because the record has already been through the
    // defaults and carries an id either way. A terminal sent with only a "deviceName" thus keeps
    // its default times but loses the id; a null "id" is treated like an absent one.
    if (!JsonFields::text(json, "id")) {
        record.erase("id");
    }
    return record;
}

PdksDeviceUser PdksDeviceUser::fromJson(const Json& json) {
    if (!json.is_object()) {
        throw JsonError("a terminal user is not an object");
    }
    PdksDeviceUser user;
    // The number of the user in the terminal, separate from the record's "id" below. When the
    // answer has no "id", the defaults supply one, so only this number can recognise the same user
    // across two reads.
    user.userId = JsonIntegerFields::integer(json, "userId");
    user.userName = JsonFields::text(json, "userName");
    user.userPrivilege = JsonFields::text(json, "userPrivilege");
    user.systemUserName = JsonFields::text(json, "systemUserName");
    user.enabled = JsonFields::flag(json, "enabled");
    user.id = JsonFields::text(json, "id");
    user.createTime = JsonFields::dateTime(json, "createTime");
    user.updateTime = JsonFields::dateTime(json, "updateTime");
    user.createdBy = JsonFields::text(json, "createdBy");
    user.updatedBy = JsonFields::text(json, "updatedBy");
    user.passive = JsonFields::flag(json, "passive");
    // Runs after all reads, so that it fills only what the answer left empty.
    applyRecordDefaults(user, AuthorWithoutUser::None);
    return user;
}

namespace {

// The text form of a counter: a text as it is, any other value as JSON.
std::optional<QString> counterText(const Json& source, std::string_view key) {
    const Json* value = JsonFields::find(source, key);
    if (!value || value->is_null()) {
        return std::nullopt;
    }
    // Texts are handled before dump, which would put quotes around them. The number 25 and the
    // text "25" both give 25, and true gives the word true; no kind of value is refused here.
    if (value->is_string()) {
        return QString::fromStdString(value->get<std::string>());
    }
    return QString::fromStdString(value->dump());
}

}  // namespace

PdksDeviceStatus PdksDeviceStatus::fromJson(const Json& json) {
    if (!json.is_object()) {
        throw JsonError("a terminal status is not an object");
    }
    // A missing and a null "fk_info" both lead to the top level; any other value that is not an
    // object is refused before it can be used as the source of counters.
    const Json* nested = JsonFields::find(json, "fk_info");
    const bool hasNested = nested && !nested->is_null();
    if (hasNested && !nested->is_object()) {
        throw JsonError("\"fk_info\" is not an object");
    }
    // One source is chosen for all counters, with no fallback for a single one. With "fk_info"
    // holding "user_count" 5 and "face_count" 3 standing beside it at the top level, usersNormal
    // is "5" and faces is none. The reference points into the caller's JSON, so nothing is copied.
    const Json& counters = hasNested ? *nested : json;
    PdksDeviceStatus status;
    status.reportedName = JsonFields::text(json, "fk_name");
    status.reportedTime = JsonFields::text(json, "fk_time");
    status.usersTotal = counterText(counters, "total_user_count");
    status.usersNormal = counterText(counters, "user_count");
    status.usersManager = counterText(counters, "manager_count");
    status.fingerprints = counterText(counters, "fp_count");
    status.faces = counterText(counters, "face_count");
    status.passwords = counterText(counters, "password_count");
    status.cards = counterText(counters, "idcard_count");
    status.logsTotal = counterText(counters, "total_log_count");
    status.firmware = counterText(counters, "firmware");
    return status;
}
