#include "util/json_integer_fields.h"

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
    if (value->is_number_unsigned() &&
        value->get<uint64_t>() <= static_cast<uint64_t>(std::numeric_limits<int64_t>::max())) {
        return static_cast<int64_t>(value->get<uint64_t>());
    }
    throw JsonError("\"" + std::string(key) + "\" must be an integer, found " + value->dump());
}

void JsonIntegerFields::put(Json& object, std::string_view key,
                            const std::optional<int64_t>& value) {
    if (value) {
        object[std::string(key)] = *value;
    }
}
