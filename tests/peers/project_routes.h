#pragma once

#include <optional>
#include <string>
#include <vector>

#include "peers/record_collections.h"
#include "peers/recorded_request.h"
#include "peers/rest_routes.h"

// The access data of "/project-environment" and "/project-dependency" as the
// application server keeps it: a password is stored when a create or update
// carries one (an update without one keeps the stored one), "hasPassword"
// tells whether one is stored, and no answer carries the password but
//   GET <collection>/<id>/password          {"password": the stored one or null}, or 404
// Nothing for other paths.
std::optional<RestAnswer> answerProjects(RecordCollections& collections,
                                         const RecordedRequest& request,
                                         const std::vector<std::string>& segments);
