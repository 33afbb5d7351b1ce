/*
 * Turns one JSON search result into a hit, refusing a result without a file id because the struct
 * has no way to hold none there.
 */
#include "models/media/media_search_hit.h"

#include "util/json_error.h"
#include "util/json_fields.h"

MediaSearchHit MediaSearchHit::fromJson(const Json& json) {
    MediaSearchHit hit;
    const std::optional<QString> fileId = JsonFields::text(json, "fileId");
    if (!fileId) {
        throw JsonError("a search hit needs a text \"fileId\"");
    }
    hit.fileId = *fileId;
    hit.originalName = JsonFields::text(json, "originalName");
    // Copied without a check of its kind.
    if (const Json* tags = JsonFields::find(json, "tags")) {
        hit.tags = *tags;
    }
    hit.snippet = JsonFields::text(json, "snippet");
    return hit;
}
