/*
 * Reads date-times so that an unparsable text counts as no value, unlike JsonFields::dateTime,
 * which throws for it.
 */
#include "util/lenient_date_time.h"

#include "util/json_error.h"
#include "util/json_fields.h"

namespace {

// Needs a string value, which both callers check first; the empty result of a failed parse is
// passed on as it is.
std::optional<DateTime> parsed(const Json& value) {
    return DateTime::parseIso8601(QString::fromStdString(value.get<std::string>()));
}

}  // namespace

std::optional<DateTime> lenientDateTime(const Json& object, std::string_view key) {
    const Json* value = JsonFields::find(object, key);
    if (!value) {
        return std::nullopt;
    }
    if (!value->is_string()) {
        throw JsonError("\"" + std::string(key) + "\" must be a date-time text, found " +
                        value->type_name());
    }
    return parsed(*value);
}

std::optional<DateTime> lenientDateTimeOfAnyKind(const Json& object, std::string_view key) {
    const Json* value = JsonFields::find(object, key);
    // Only the value's kind is forgiven here: `find` still throws JsonError when `object` itself
    // is no object.
    if (!value || !value->is_string()) {
        return std::nullopt;
    }
    return parsed(*value);
}

