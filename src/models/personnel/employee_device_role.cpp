/*
 * Turns an employee's terminal role into JSON and back, and gives the text shown for it. Record
 * defaults come in through create alone; fromJson does not call it, so a record read without an id
 * or times stays without them when toJson writes it again.
 */
#include "models/personnel/employee_device_role.h"

#include "models/core/put_always.h"
#include "models/core/record_defaults.h"
#include "util/json_fields.h"

EmployeeDeviceRole EmployeeDeviceRole::create(EmployeeDeviceRole fields) {
    applyRecordDefaults(fields, AuthorWithoutUser::None);
    return fields;
}

EmployeeDeviceRole EmployeeDeviceRole::fromJson(const Json& json) {
    EmployeeDeviceRole role;
    role.id = JsonFields::text(json, "id");
    role.employeeId = JsonFields::text(json, "employeeId");
    role.deviceId = JsonFields::text(json, "deviceId");
    role.role = JsonFields::text(json, "role");
    role.corporationId = JsonFields::text(json, "corporationId");
    role.businessId = JsonFields::text(json, "businessId");
    // With value_or a missing flag becomes a set false, so toJson writes false for it and not
    // null.
    role.passive = JsonFields::flag(json, "passive").value_or(false);
    role.createTime = JsonFields::dateTime(json, "createTime");
    role.updateTime = JsonFields::dateTime(json, "updateTime");
    role.createdBy = JsonFields::text(json, "createdBy");
    role.updatedBy = JsonFields::text(json, "updatedBy");
    return role;
}

Json EmployeeDeviceRole::toJson() const {
    Json json = Json::object();
    JsonFields::put(json, "id", id);
    putAlways(json, "employeeId", employeeId);
    putAlways(json, "deviceId", deviceId);
    putAlways(json, "role", role);
    putAlways(json, "corporationId", corporationId);
    putAlways(json, "businessId", businessId);
    putAlways(json, "passive", passive);
    putAlways(json, "createTime", createTime);
    putAlways(json, "updateTime", updateTime);
    putAlways(json, "createdBy", createdBy);
    putAlways(json, "updatedBy", updatedBy);
    return json;
}

QString EmployeeDeviceRole::label(const std::optional<QString>& role) {
    if (!role) {
        return QStringLiteral("-");
    }
    // Codes are compared exactly, case included: "MANAGER" gives the Turkish label, while
    // "manager" falls through to the last line and comes back as "manager". An empty text is also
    // returned as it is; the dash is for none alone.
    if (*role == kManager) {
        return QStringLiteral("Yönetici");
    }
    if (*role == kUser) {
        return QStringLiteral("Kullanıcı");
    }
    return *role;
}
