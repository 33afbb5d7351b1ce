#pragma once

#include <optional>
#include <string>
#include <vector>

#include "peers/record_collections.h"
#include "peers/rest_routes.h"

// The report library's list queries over its collections:
//   GET /report-definition/by-folder/<id>       definitions whose "folderId" is <id>
//   GET /report-schedule/by-definition/<id>     schedules whose "reportDefinitionId" is <id>
//   GET /report-execution-log/by-schedule/<id>  runs whose "scheduleId" is <id>
//   GET /report-execution-log/recent            every run, the latest first, at most 50
// Nothing for other paths.
std::optional<RestAnswer> answerReportQueries(const RecordCollections& collections,
                                              const std::string& method,
                                              const std::vector<std::string>& segments);
