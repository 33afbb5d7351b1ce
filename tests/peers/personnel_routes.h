#pragma once

#include <optional>
#include <string>
#include <vector>

#include "peers/record_collections.h"
#include "peers/recorded_request.h"
#include "peers/rest_routes.h"

// The employee endpoints beside the plain "/employee" collection:
//   PUT    /employee/<id>/keycloak-user   {"username": u}: links the "/users" record
//                                          with that user name; 404 for an unknown
//                                          employee, 400 for an unknown or passive user
//   DELETE /employee/<id>/keycloak-user   unlinks; 204, or 404
//   POST   /employee/<id>/terminate?terminationDate=yyyy-MM-dd
//                                          marks the employee passive from that day; 200,
//                                          400 without a valid date, or 404
//   POST   /employee/<id>/ai-reanalyze    202 for a stored employee, else 404
// Nothing for other paths.
std::optional<RestAnswer> answerPersonnel(RecordCollections& collections,
                                          const RecordedRequest& request,
                                          const std::vector<std::string>& segments);
