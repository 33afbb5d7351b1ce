#pragma once

#include <optional>
#include <string>
#include <vector>

#include "peers/record_collections.h"
#include "peers/recorded_request.h"
#include "peers/rest_routes.h"

// The audits beyond the plain collections:
//   GET  /audit-check-item/due              a row per active item of "/audit-check-item":
//                                           {"item", "due", "lastStatus", "lastCheckDate"};
//                                           due while the item has no entry in
//                                           "/audit-check-entry"; the last values from its
//                                           newest entry (by checkDate)
//   GET  /audit-check-entry/mine            the ten newest entries as {"entry", "itemTitle"}
//   POST /audit-category/copy-category      copies the heading and its active items:
//                                           {"newCategoryId", "copiedCheckItemCount"}
// Nothing for other paths.
std::optional<RestAnswer> answerAudits(RecordCollections& collections,
                                       const RecordedRequest& request,
                                       const std::vector<std::string>& segments);
