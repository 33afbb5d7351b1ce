/*
 * Reads a quality option through one helper that turns an absent text into an error naming its
 * key.
 */
#include "models/media/ytdlp_quality_option.h"

#include "util/json_error.h"
#include "util/json_fields.h"

namespace {

QString required(const Json& json, const char* key) {
    std::optional<QString> text = JsonFields::text(json, key);
    if (!text) {
        throw JsonError(std::string("a quality option needs a text \"") + key + "\"");
    }
    return *text;
}

}  // namespace

YtdlpQualityOption YtdlpQualityOption::fromJson(const Json& json) {
    // Braces evaluate left to right, so with both absent the error names "key".
    return {required(json, "key"), required(json, "label")};
}
