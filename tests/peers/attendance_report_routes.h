#pragma once

#include <optional>
#include <string>
#include <vector>

#include "peers/record_collections.h"
#include "peers/recorded_request.h"
#include "peers/rest_routes.h"

// The attendance report, worked out for whatever days are asked from the day
// patterns in "/attendance-report/pattern": {"id", "employeeId", "days": [...]},
// the days a cycle starting on a Monday. A day is null (off) or the row of that
// day: its "plannedStart", "plannedEnd", "actualStart" and "actualEnd" as "HH:mm"
// and its other fields as they are sent, with an optional "legalWarning"
// {"ruleType", "message"}. Only employees of the request's "businessId" header
// (of every business without one) count.
//   GET  /attendance-report/daily-work?startDate=&endDate=        the rows of those
//        days (yyyy-MM-dd, both included), day by day, with "employeeName"
//   GET  /attendance-report/legal-compliance?startDate=&endDate=  the warnings of
//        those rows, dated by their day
//   GET  /attendance-report/weekly-workload?date=                 one row per pattern
//        for the week (Monday to Sunday) of that day: its days up to that day
//        worked, the later ones planned (shift less "plannedBreakMinutes", 60 when
//        missing), against 2700 minutes: "EXCEEDED" when the worked minutes pass it,
//        "PROJECTED_OVER" when the total does, "WARNING" within 3 hours of it, or "OK"
//   POST /attendance-report/<corporation>/<business>/rebuild?startDate=&endDate=
//        the number of rows of those days in that business, as plain text
// A date that does not read, or a range of more than 366 days, is a 400.
// Nothing for other paths.
std::optional<RestAnswer> answerAttendanceReport(const RecordCollections& collections,
                                                 const RecordedRequest& request,
                                                 const std::vector<std::string>& segments);
