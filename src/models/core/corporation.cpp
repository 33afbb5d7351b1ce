/*
 * Builds, reads and writes a corporation record and defines its identity for comparisons and hash
 * containers. Equality and hash both rest on the id alone and have to be changed together.
 */
#include "models/core/corporation.h"

#include <QHash>

#include "models/core/record_defaults.h"
#include "models/core/record_head.h"
#include "util/json_fields.h"

Corporation Corporation::create(Corporation fields) {
    applyRecordDefaults(fields);
    return fields;
}

Corporation Corporation::fromJson(const Json& json) {
    Corporation c;
    readRecordHead(c, json);
    c.name = JsonFields::text(json, "name");
    c.aiDescription = JsonFields::text(json, "aiDescription");
    c.aiComment = JsonFields::text(json, "aiComment");
    c.aiProcessed = JsonFields::flag(json, "aiProcessed");
    c.disabledScreens = JsonFields::textList(json, "disabledScreens");
    return c;
}

Json Corporation::toJson() const {
    Json json = Json::object();
    writeRecordHead(*this, json);
    JsonFields::put(json, "name", name);
    JsonFields::put(json, "aiDescription", aiDescription);
    JsonFields::put(json, "aiComment", aiComment);
    JsonFields::put(json, "aiProcessed", aiProcessed);
    JsonFields::put(json, "disabledScreens", disabledScreens);
    return json;
}

// Other fields are ignored: a renamed copy with the same id still compares equal, so this cannot
// detect edits.
bool Corporation::operator==(const Corporation& other) const {
    if (this == &other) {
        return true;
    }
    return id && other.id && *id == *other.id;
}

// Corporations without an id all share the hash of "-1". They merely collide, since operator==
// still tells them apart.
size_t qHash(const Corporation& corporation, size_t seed) {
    return qHash(corporation.id.value_or(QStringLiteral("-1")), seed);
}
