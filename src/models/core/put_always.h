// Writing a field whose key the peer expects even when it holds nothing.
#pragma once

#include <optional>
#include <type_traits>

#include "util/date_time.h"
#include "util/json.h"
#include "util/json_fields.h"
#include "util/json_integer_fields.h"
#include "util/json_real_fields.h"

// Writes the key even for none (as null), keeping its place in the order.
template <typename Value>
void putAlways(Json& json, const char* key, const std::optional<Value>& value) {
    json[key] = nullptr;
    if constexpr (std::is_same_v<Value, int64_t>) {
        JsonIntegerFields::put(json, key, value);
    } else if constexpr (std::is_same_v<Value, double>) {
        JsonRealFields::put(json, key, value);
    } else {
        JsonFields::put(json, key, value);
    }
}

// A date-time for peers that read every time as local: held as local time.
inline std::optional<DateTime> asLocalTime(const std::optional<DateTime>& time) {
    return time ? std::optional<DateTime>(time->toLocal()) : std::nullopt;
}
