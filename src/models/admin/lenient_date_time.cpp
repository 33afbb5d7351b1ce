/*
 * Parses a JSON text field as a date-time, testing for a string first because get<std::string>
 * throws on other kinds.
 */
#include "models/admin/lenient_date_time.h"

#include "util/json_fields.h"

std::optional<DateTime> lenientDateTime(const Json& object, std::string_view key) {
    const Json* value = JsonFields::find(object, key);
    if (!value || !value->is_string()) {
        return std::nullopt;
    }
    return DateTime::parseIso8601(QString::fromStdString(value->get<std::string>()));
}
