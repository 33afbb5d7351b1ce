#pragma once

#include <optional>
#include <string>
#include <vector>

#include "peers/record_collections.h"
#include "peers/recorded_request.h"
#include "peers/rest_routes.h"

// Public holidays and the shift plan's calls beside its plain collection:
//   GET    /employee-holiday?year=Y          the holidays whose "date" is in year Y
//   POST   /employee-holiday                 {"id", "date", "name", "closed"}: creates
//                                            (null id) or replaces; 200 {}
//   DELETE /employee-holiday/<id>            204, or 404
//   POST   /employee-holiday/seed-fixed?year=Y  adds the fixed-date holidays the year
//                                            lacks; 200 {"added": n}
//   POST   /employee-work-schedule/copy-week {"sourceWeekStart", "targetWeekStart"}:
//                                            copies the source week's records shifted
//                                            by the days between; 200 {"copiedCount": n}
//   POST   /employee-work-schedule/ai-draft-week  {"weekStart"}: 202 {"jobId"}
//   GET    /employee-work-schedule/ai-draft-week/<job>  200, at once "READY": one row
//                                            per weekday and active employee, 09:00-18:00
//   POST   /employee-work-schedule/ai-draft-week/apply  {"items"}: a record per row;
//                                            200 {"copiedCount": n}
// Nothing for other paths.
std::optional<RestAnswer> answerWorkSchedule(RecordCollections& collections,
                                             const RecordedRequest& request,
                                             const std::vector<std::string>& segments);
