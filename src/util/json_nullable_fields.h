// Writing record fields whose peer expects every key: nothing is written as
// null, keeping the key's place in the order.
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>
#include <type_traits>

#include "util/json_fields.h"
#include "util/json_integer_fields.h"

namespace JsonNullableFields {

template <typename Value>
void put(Json& json, std::string_view key, const std::optional<Value>& value) {
    json[std::string(key)] = nullptr;
    if constexpr (std::is_same_v<Value, int64_t>) {
        JsonIntegerFields::put(json, key, value);
    } else {
        JsonFields::put(json, key, value);
    }
}

}  // namespace JsonNullableFields
