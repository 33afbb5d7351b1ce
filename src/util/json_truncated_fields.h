// Whole-number fields that the server may send with a fraction (byte counts,
// settings): any JSON number is taken and its fraction cut off. Absent and
// null read as nothing; a text, a flag or a number outside the 64-bit range
// fails the read with JsonError.
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

#include "util/json.h"

class JsonTruncatedFields {
public:
    static std::optional<int64_t> integer(const Json& object, std::string_view key);
};
