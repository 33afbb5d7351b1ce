#include "util/json_truncated_fields.h"

#include <cmath>
#include <string>

#include "util/json_error.h"
#include "util/json_integer_fields.h"
#include "util/json_real_fields.h"

std::optional<int64_t> JsonTruncatedFields::integer(const Json& object, std::string_view key) {
    const std::optional<double> real = JsonRealFields::real(object, key);
    if (!real) {
        return std::nullopt;
    }
    // An integral number is read as it is: a double would round one above 2^53.
    if (!object.at(std::string(key)).is_number_float()) {
        return JsonIntegerFields::integer(object, key);
    }
    const double cut = std::trunc(*real);
    // 2^63 itself is out of range; every double below it converts exactly.
    if (!(cut >= -9223372036854775808.0 && cut < 9223372036854775808.0)) {
        throw JsonError("\"" + std::string(key) + "\" is out of range: " + std::to_string(*real));
    }
    return static_cast<int64_t>(cut);
}
