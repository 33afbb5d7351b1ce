/*
 * Reads number fields in two steps: number() checks the kind, then real() or truncated() converts
 * the value.
 */
#include "models/media/json_numbers.h"

#include <cmath>
#include <string>

#include "util/json_error.h"
#include "util/json_fields.h"
#include "util/json_integer_fields.h"

namespace {

const Json* number(const Json& object, std::string_view key) {
    const Json* value = JsonFields::find(object, key);
    if (value && !value->is_number()) {
        throw JsonError("\"" + std::string(key) + "\" must be a number, found " +
                        value->type_name());
    }
    return value;
}

}  // namespace

std::optional<double> JsonNumbers::real(const Json& object, std::string_view key) {
    const Json* value = number(object, key);
    if (!value) {
        return std::nullopt;
    }
    return value->get<double>();
}

std::optional<int64_t> JsonNumbers::truncated(const Json& object, std::string_view key) {
    const Json* value = number(object, key);
    if (!value) {
        return std::nullopt;
    }
    // Whole numbers skip the double on purpose, since a double cannot hold every integer above
    // 2^53 and would change large byte counts.
    if (!value->is_number_float()) {
        return JsonIntegerFields::integer(object, key);
    }
    // Cuts toward zero: 2.9 gives 2 and -2.9 gives -2.
    const double cut = std::trunc(value->get<double>());
    // 2^63 itself is out of range; every double below it converts exactly.
    if (!(cut >= -9223372036854775808.0 && cut < 9223372036854775808.0)) {
        // 1e19 ends here. The negated test also catches NaN, which fails both comparisons; casting
        // such values would be undefined.
        throw JsonError("\"" + std::string(key) + "\" is out of range: " + value->dump());
    }
    return static_cast<int64_t>(cut);
}
