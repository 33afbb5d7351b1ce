/*
 * Passes whole-number reading for content records on to JsonIntegerFields.
 */
#include "models/cms/cms_fields.h"

#include "util/json_integer_fields.h"

std::optional<int64_t> CmsFields::wholeNumber(const Json& object, std::string_view key) {
    return JsonIntegerFields::wholeNumber(object, key);
}
