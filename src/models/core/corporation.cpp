#include "models/core/corporation.h"

#include <QHash>

#include "models/core/record_defaults.h"
#include "util/json_fields.h"

Corporation Corporation::create(Corporation fields) {
    applyRecordDefaults(fields);
    return fields;
}

Corporation Corporation::fromJson(const Json& json) {
    Corporation c;
    c.id = JsonFields::text(json, "id");
    c.passive = JsonFields::flag(json, "passive");
    c.createTime = JsonFields::dateTimeOfAnyKind(json, "createTime");
    c.updateTime = JsonFields::dateTimeOfAnyKind(json, "updateTime");
    c.createdBy = JsonFields::text(json, "createdBy");
    c.updatedBy = JsonFields::text(json, "updatedBy");
    c.name = JsonFields::text(json, "name");
    c.aiDescription = JsonFields::text(json, "aiDescription");
    c.aiComment = JsonFields::text(json, "aiComment");
    c.aiProcessed = JsonFields::flag(json, "aiProcessed");
    c.disabledScreens = JsonFields::textList(json, "disabledScreens");
    return c;
}

Json Corporation::toJson() const {
    Json json = Json::object();
    JsonFields::put(json, "id", id);
    JsonFields::put(json, "passive", passive);
    JsonFields::put(json, "createTime", createTime);
    JsonFields::put(json, "updateTime", updateTime);
    JsonFields::put(json, "createdBy", createdBy);
    JsonFields::put(json, "updatedBy", updatedBy);
    JsonFields::put(json, "name", name);
    JsonFields::put(json, "aiDescription", aiDescription);
    JsonFields::put(json, "aiComment", aiComment);
    JsonFields::put(json, "aiProcessed", aiProcessed);
    JsonFields::put(json, "disabledScreens", disabledScreens);
    return json;
}

bool Corporation::operator==(const Corporation& other) const {
    if (this == &other) {
        return true;
    }
    return id && other.id && *id == *other.id;
}

size_t qHash(const Corporation& corporation, size_t seed) {
    return qHash(corporation.id.value_or(QStringLiteral("-1")), seed);
}
