/*
 * Reads date-times sent as a list of numbers, or as ISO-8601 text. A list that cannot be used is
 * reported on the console and replaced by the current time, so `parseLocalDateTime` gives a result
 * without an error to its caller.
 */
#include "util/local_date_time_list.h"

#include <string>

#include "util/console.h"
#include "util/json_fields.h"

namespace {

std::optional<DateTime> fromList(const Json& value, std::string& error) {
    if (!value.is_array()) {
        error = std::string("expected a list of numbers, found ") + value.type_name();
        return std::nullopt;
    }
    if (value.size() < 5) {
        error = "expected at least five numbers, found " + std::to_string(value.size());
        return std::nullopt;
    }
    // The sixth number may be missing and then stays 0: a list of 2024, 3, 5, 14, 30 is passed on
    // with 0 as its last part. Items after the sixth are neither used nor checked.
    int64_t parts[6] = {0, 0, 0, 0, 0, 0};
    const size_t used = std::min<size_t>(value.size(), 6);
    for (size_t i = 0; i < used; ++i) {
        if (!value[i].is_number_integer()) {
            error = "item " + std::to_string(i) + " is not an integer";
            return std::nullopt;
        }
        parts[i] = value[i].get<int64_t>();
    }
    return DateTime::local(parts[0], parts[1], parts[2], parts[3], parts[4], parts[5]);
}

}  // namespace

DateTime parseLocalDateTime(const Json& value) {
    std::string error;
    if (auto parsed = fromList(value, error)) {
        return *parsed;
    }
    AppConsole::line(QString::fromStdString(error));
    AppConsole::line(QString::fromStdString(value.dump()));
    return DateTime::now();
}

std::optional<DateTime> listOrIsoDateTime(const Json& object, std::string_view key) {
    const Json* value = JsonFields::find(object, key);
    if (!value) {
        return std::nullopt;
    }
    // The two forms fail differently: an unusable list yields the current time, while a text that
    // does not parse yields nothing.
    if (value->is_array()) {
        return parseLocalDateTime(*value);
    }
    return DateTime::parseIso8601(
        QString::fromStdString(value->is_string() ? value->get<std::string>() : value->dump()));
}
