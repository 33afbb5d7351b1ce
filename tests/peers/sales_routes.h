#pragma once

#include <optional>
#include <string>
#include <vector>

#include "peers/record_collections.h"
#include "peers/recorded_request.h"
#include "peers/rest_routes.h"

// What the application server does beyond plain records for sales and
// equipment, over the collections:
//   POST /sale/<id>/complete      a draft sale numbered, totalled and completed
//                                 (404 unknown, 400 not a draft)
//   GET  /sale/scan?code=         the equipment (serial number, asset tag or id)
//                                 or stock item (barcode, SKU or id) of the
//                                 asking business, as a scanned product, or 404
//   POST /order/<id>/cancel       a pending or reserved order cancelled
//                                 (404 unknown, 400 otherwise)
//   GET  /asset/lookup?code=      the equipment of that code, or 404
// Nothing for other paths.
std::optional<RestAnswer> answerSales(RecordCollections& collections,
                                      const RecordedRequest& request,
                                      const std::vector<std::string>& segments);
