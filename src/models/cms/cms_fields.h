// Field readers and writers shared by the content records.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "util/json.h"
#include "util/json_error.h"
#include "util/json_fields.h"

namespace CmsFields {

// A nested record, read whole by its own reader; it must be an object.
template <typename Nested>
std::optional<Nested> nested(const Json& object, std::string_view key) {
    const Json* value = JsonFields::find(object, key);
    if (!value) {
        return std::nullopt;
    }
    if (!value->is_object()) {
        throw JsonError("\"" + std::string(key) + "\" must be an object, found " +
                        value->type_name());
    }
    return Nested::fromJson(*value);
}

template <typename Nested>
void put(Json& object, std::string_view key, const std::optional<Nested>& value) {
    if (value) {
        object[std::string(key)] = value->toJson();
    }
}

// A whole number, or a text holding one; anything else (a real, a text with a
// point or letters) is empty without failing the read.
std::optional<int64_t> wholeNumber(const Json& object, std::string_view key);

}  // namespace CmsFields
