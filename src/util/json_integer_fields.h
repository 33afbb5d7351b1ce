// Integer fields of records, read and written like JsonFields' texts and flags:
// absent and null read as nothing, a value of another kind (a real included)
// fails the read with JsonError, and nothing is left out when written.
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

#include "util/json.h"

class JsonIntegerFields {
public:
    static std::optional<int64_t> integer(const Json& object, std::string_view key);
    // A whole number, or a text holding one; anything else (a real, a text with
    // a point or letters) is nothing without failing the read.
    static std::optional<int64_t> wholeNumber(const Json& object, std::string_view key);
    static void put(Json& object, std::string_view key, const std::optional<int64_t>& value);
};
