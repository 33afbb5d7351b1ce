#pragma once

#include <optional>
#include <string>
#include <vector>

#include "peers/record_collections.h"
#include "peers/recorded_request.h"
#include "peers/rest_routes.h"

// The daily digest endpoints, each asked for one business by its
// "businessId" query parameter:
//   GET  /daily-digest                     the record of that id in the
//        collection "/daily-digest", without its id; 404 when there is none,
//        and a record holding "httpStatus" answers that status instead
//   GET  /daily-digest/revenue-details     the same from
//        "/daily-digest/revenue-details" (the "date" parameter is not read)
//   POST /daily-digest/ai-requeue          202 when the business has a digest,
//        else 404
// Nothing for other paths.
std::optional<RestAnswer> answerDailyDigest(const RecordCollections& collections,
                                            const RecordedRequest& request,
                                            const std::vector<std::string>& segments);
