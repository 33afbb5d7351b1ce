/*
 * Reads and writes optional real numbers, leaving absent and null to JsonFields::find.
 */
#include "util/json_real_fields.h"

#include <string>

#include "util/json_error.h"
#include "util/json_fields.h"

std::optional<double> JsonRealFields::real(const Json& object, std::string_view key) {
    const Json* value = JsonFields::find(object, key);
    if (!value) {
        return std::nullopt;
    }
    if (!value->is_number()) {
        throw JsonError("\"" + std::string(key) + "\" must be a number, found " + value->dump());
    }
    // Integral numbers are converted too, so 3 reads as 3.0; above 2^53 a double may round them,
    // which is why JsonTruncatedFields reads those as integers.
    return value->get<double>();
}

void JsonRealFields::put(Json& object, std::string_view key, const std::optional<double>& value) {
    if (value) {
        object[std::string(key)] = *value;
    }
}
