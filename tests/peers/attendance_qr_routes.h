#pragma once

#include <optional>
#include <string>
#include <vector>

#include "peers/record_collections.h"
#include "peers/recorded_request.h"
#include "peers/rest_routes.h"

// The QR check-in:
//   POST /attendance-qr               200 {"id": a new random token, "expiresAt": 60 s
//                                     from now, UTC}; the token is kept in "/attendance-qr"
//   POST /attendance-qr/<token>/scan  {"logType": "IN" or "OUT"}: 200 {} for a kept,
//                                     unexpired token; 400 with a message otherwise
// Nothing for other paths.
std::optional<RestAnswer> answerAttendanceQr(RecordCollections& collections,
                                             const RecordedRequest& request,
                                             const std::vector<std::string>& segments);
