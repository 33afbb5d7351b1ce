#pragma once

#include <optional>
#include <string>
#include <vector>

#include "peers/record_collections.h"
#include "peers/recorded_request.h"
#include "peers/rest_routes.h"

// The terminal endpoints beside the plain "/pdks-device" collection, over the
// stored terminal (404 for an unknown one). A terminal's enrolled users are
// the "/pdks-device-user" records whose "deviceId" is the terminal's id.
//   GET    /pdks-device/<id>/status           a status from the terminal and its users
//   DELETE /pdks-device/<id>/logs             200
//   POST   /pdks-device/<id>/restart|collect  200
//   PUT    /pdks-device/<id>/time             200
//   POST   /pdks-device/<id>/ai-reanalyze     202
//   GET    /pdks-device/<id>/users            the users
//   DELETE /pdks-device/<id>/users/<n>        200, or 404
//   PUT    /pdks-device/<id>/users/<n>/enable|privilege|name
//                                             the bare body: ON or OFF, USER or MANAGER,
//                                             the name; 200, 400 for another body, or 404
// And the employees' terminal roles, the "/employee-device-role" collection:
//   GET    /employee-device-role/by-employee/<employeeId>
//   POST   /employee-device-role/assign       stores the role (an id when missing); 200
// Nothing for other paths.
std::optional<RestAnswer> answerPdksDevices(RecordCollections& collections,
                                            const RecordedRequest& request,
                                            const std::vector<std::string>& segments);
