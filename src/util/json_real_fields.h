// Real-number fields of records (amounts, quantities, rates), read and written
// like the integer fields: absent and null read as nothing, an integral number
// reads as the same real, and a text or a flag fails the read with JsonError.
#pragma once

#include <optional>
#include <string_view>

#include "util/json.h"

class JsonRealFields {
public:
    static std::optional<double> real(const Json& object, std::string_view key);
    static void put(Json& object, std::string_view key, const std::optional<double>& value);
};
