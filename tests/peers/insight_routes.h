#pragma once

#include <optional>
#include <string>
#include <vector>

#include "peers/record_collections.h"
#include "peers/recorded_request.h"
#include "peers/rest_routes.h"

// The weekly comparison, the insights and the KPI history of a business (the
// "businessId" query parameter):
//   GET  /weekly-digest          the record of "/weekly-digest" whose id is the
//        business, without its id; a record without "weekStart" gets the
//        current week (Monday to Sunday); 404 when there is none
//   GET  /insights               the records of "/insights" of that business
//   GET  /insights/kpi-history   "days" rows (30 without it) ending today, taken in
//        turn from the "dailyPattern" of the record of "/insights/kpi-history"
//        whose id is the business; [] when there is none
//   POST /insights/run           202 with no body
// Nothing for other paths.
std::optional<RestAnswer> answerInsights(RecordCollections& collections,
                                         const RecordedRequest& request,
                                         const std::vector<std::string>& segments);
