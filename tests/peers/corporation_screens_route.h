#pragma once

#include <optional>
#include <string>
#include <vector>

#include "peers/record_collections.h"
#include "peers/rest_routes.h"

// The corporation's switched-off screens, kept in its record's
// "disabledScreens":
//   GET /corporation/<id>/screens   the list (empty when the record has none), or 404
//   PUT /corporation/<id>/screens   a JSON list of texts replaces it, or 400 / 404
// Nothing for other paths.
std::optional<RestAnswer> answerCorporationScreens(RecordCollections& collections,
                                                   const std::string& method,
                                                   const std::vector<std::string>& segments,
                                                   const std::string& body);
