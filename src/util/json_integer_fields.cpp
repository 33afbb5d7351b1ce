/*
 * Reads 64-bit integers in a strict and a forgiving form. Both must treat signed and unsigned
 * numbers apart, because nlohmann::json parses a non-negative literal as unsigned and its
 * `is_number_integer` is true for both.
 */
#include "util/json_integer_fields.h"

#include <QString>

#include <limits>
#include <string>

#include "util/json_error.h"
#include "util/json_fields.h"

std::optional<int64_t> JsonIntegerFields::integer(const Json& object, std::string_view key) {
    const Json* value = JsonFields::find(object, key);
    if (!value) {
        return std::nullopt;
    }
    if (value->is_number_integer() && !value->is_number_unsigned()) {
        return value->get<int64_t>();
    }
    // Unsigned values are compared before the cast: 9223372036854775807 still fits, while
    // 9223372036854775808 would turn negative and goes on to the throw.
    if (value->is_number_unsigned() &&
        value->get<uint64_t>() <= static_cast<uint64_t>(std::numeric_limits<int64_t>::max())) {
        return static_cast<int64_t>(value->get<uint64_t>());
    }
    throw JsonError("\"" + std::string(key) + "\" must be an integer, found " + value->dump());
}

std::optional<int64_t> JsonIntegerFields::wholeNumber(const Json& object, std::string_view key) {
    const Json* value = JsonFields::find(object, key);
    if (!value) {
        return std::nullopt;
    }
    if (value->is_number_integer()) {
        // The same upper limit as in `integer`, but a number beyond it gives nothing instead of an
        // error.
        const bool fits = !value->is_number_unsigned() ||
                          value->get<uint64_t>() <= uint64_t(std::numeric_limits<int64_t>::max());
        return fits ? std::optional<int64_t>(value->get<int64_t>()) : std::nullopt;
    }
    if (!value->is_string()) {
        return std::nullopt;
    }
    bool ok = false;
    // Surrounding blanks are allowed, so ` 42 ` reads as 42; an empty text or one beyond 64 bits
    // leaves `ok` false and gives nothing.
    const qlonglong parsed = QString::fromStdString(value->get<std::string>()).trimmed().toLongLong(&ok);
    return ok ? std::optional<int64_t>(parsed) : std::nullopt;
}

void JsonIntegerFields::put(Json& object, std::string_view key,
                            const std::optional<int64_t>& value) {
    if (value) {
        object[std::string(key)] = *value;
    }
}
