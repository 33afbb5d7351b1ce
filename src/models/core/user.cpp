/*
 * Converts a user between the identity server's JSON, token claims and the client's own JSON. The
 * two readers differ in what they add: fromJwt ends in create, so its result carries the record
 * defaults, while fromJson returns just what the JSON held. Where the server and this client use
 * different keys for the same value, fromJson looks at the server's form first and falls back to
 * the client's, which is the form toJson writes.
 */
#include "models/core/user.h"

#include "models/core/record_defaults.h"
#include "util/json_error.h"
#include "util/json_fields.h"
#include "util/json_qt.h"

namespace {

// The first element of attributes.<key>, a list of texts kept by the identity
// server; nothing when there is no such list or it is empty.
std::optional<QString> firstAttribute(const Json& json, std::string_view key) {
    const Json* attributes = JsonFields::find(json, "attributes");
    if (!attributes) {
        return std::nullopt;
    }
    const Json* values = JsonFields::find(*attributes, key);
    if (!values) {
        return std::nullopt;
    }
    // A plain text under attributes is rejected instead of being read as the value, so only the
    // list form passes here.
    if (!values->is_array()) {
        throw JsonError("attributes." + std::string(key) + " must be a list");
    }
    // This check has to come before front(), which is undefined on an empty list.
    if (values->empty()) {
        return std::nullopt;
    }
    return JsonQt::text(values->front());
}

// Only absence selects the fallback: a preferred text that is present but empty still wins.
template <typename T>
std::optional<T> either(std::optional<T> preferred, std::optional<T> fallback) {
    return preferred ? preferred : fallback;
}

}  // namespace

// Takes its own copy, so the caller's object keeps its values while the defaults go into the copy.
User User::create(User fields) {
    applyRecordDefaults(fields);
    return fields;
}

User User::fromJwt(const Json& claims) {
    User fields;
    fields.id = JsonFields::text(claims, "sub");
    fields.username = JsonFields::text(claims, "preferred_username");
    fields.name = JsonFields::text(claims, "name");
    fields.lastName = JsonFields::text(claims, "lastName");
    fields.email = JsonFields::text(claims, "email");
    fields.picture = JsonFields::text(claims, "picture");
    fields.baseUrl = JsonFields::text(claims, "baseUrl");
    // The claims are set first, so the defaults are applied to a user that already has its id and
    // name.
    return create(std::move(fields));
}

User User::fromJson(const Json& json) {
    User u;
    u.id = JsonFields::text(json, "id");
    u.username = JsonFields::text(json, "username");
    // With firstName "Ada" and name "Bo" the result is "Ada"; a copy written by toJson has just
    // "name", so it takes the fallback.
    u.name = either(JsonFields::text(json, "firstName"), JsonFields::text(json, "name"));
    u.lastName = JsonFields::text(json, "lastName");
    u.email = JsonFields::text(json, "email");
    // Both arguments are evaluated before either() chooses, so a plain "picture" of the wrong kind
    // throws even when the attribute list has a usable value. The same holds for baseUrl below.
    u.picture = either(firstAttribute(json, "picture"), JsonFields::text(json, "picture"));
    u.baseUrl = either(firstAttribute(json, "baseUrl"), JsonFields::text(json, "baseUrl"));
    u.password = JsonFields::text(json, "password");
    u.temporaryPassword = JsonFields::flag(json, "temporaryPassword");
    u.passive = JsonFields::flag(json, "passive");
    u.createTime = JsonFields::dateTime(json, "createTime");
    u.updateTime = JsonFields::dateTime(json, "updateTime");
    u.createdBy = JsonFields::text(json, "createdBy");
    u.updatedBy = JsonFields::text(json, "updatedBy");
    u.aiDescription = JsonFields::text(json, "aiDescription");
    u.aiComment = JsonFields::text(json, "aiComment");
    u.aiProcessed = JsonFields::flag(json, "aiProcessed");
    return u;
}

Json User::toJson() const {
    Json json = Json::object();
    JsonFields::put(json, "id", id);
    JsonFields::put(json, "username", username);
    JsonFields::put(json, "name", name);
    JsonFields::put(json, "lastName", lastName);
    JsonFields::put(json, "email", email);
    JsonFields::put(json, "password", password);
    JsonFields::put(json, "temporaryPassword", temporaryPassword);
    JsonFields::put(json, "picture", picture);
    JsonFields::put(json, "baseUrl", baseUrl);
    JsonFields::put(json, "passive", passive);
    JsonFields::put(json, "createTime", createTime);
    JsonFields::put(json, "updateTime", updateTime);
    JsonFields::put(json, "createdBy", createdBy);
    JsonFields::put(json, "updatedBy", updatedBy);
    JsonFields::put(json, "aiDescription", aiDescription);
    JsonFields::put(json, "aiComment", aiComment);
    JsonFields::put(json, "aiProcessed", aiProcessed);
    return json;
}
