/*
 * Computes attendance reports from repeating day patterns instead of stored rows. A request is
 * narrowed to the patterns of one business, each pattern is unrolled over the asked days, and the
 * resulting list of worked or missed days is then turned into daily rows, legal warnings, a plain
 * count or a weekly total. The unrolled days point into the list of patterns, so that list has to
 * stay alive and unchanged while they are used. Nothing is written to the collections, not even by
 * a rebuild.
 */
#include "peers/attendance_report_routes.h"

#include <chrono>
#include <cstdio>

#include "peers/peer_days.h"

namespace {

const char* const kReportPatterns = "/attendance-report/pattern";
const char* const kReportTimeFields[] = {"plannedStart", "plannedEnd", "actualStart", "actualEnd"};
constexpr int kReportLimitMinutes = 2700;
constexpr int kReportWarningMargin = 180;  // minutes under the limit that still warn
constexpr int kReportLongestRange = 366;

RestAnswer reportRefused(const std::string& message) {
    return {400, Json{{"message", message}}.dump()};
}

// "09:30" as 570; nothing for another text.
std::optional<int> reportMinutesOfDay(const Json& value) {
    int hours = 0;
    int minutes = 0;
    // The length test turns away "9:30" and "09:30:00", which the scan alone would accept.
    if (!value.is_string() || value.get<std::string>().size() != 5 ||
        std::sscanf(value.get<std::string>().c_str(), "%2d:%2d", &hours, &minutes) != 2) {
        return std::nullopt;
    }
    return hours * 60 + minutes;
}

struct ReportPatternOwner {
    Json pattern;
    std::string employeeName;
};

// The patterns whose employee is stored and works in `business` (any when empty).
std::vector<ReportPatternOwner> reportPatternsOf(const RecordCollections& collections,
                                                 const std::string& business) {
    std::vector<ReportPatternOwner> owners;
    for (const Json& pattern : collections.all(kReportPatterns)) {
        const auto employee =
            collections.find("/employee", pattern.value("employeeId", std::string()));
        // Patterns without a filled "days" array are dropped here because reportEntryOn indexes
        // that array and divides by its length; an empty one would be a division by zero. A
        // pattern whose employee is not stored has no name or business to report.
        if (!employee || !pattern.contains("days") || !pattern["days"].is_array() ||
            pattern["days"].empty() ||
            (!business.empty() && employee->value("businessId", std::string()) != business)) {
            continue;
        }
        owners.push_back({pattern, employee->value("firstName", std::string()) + " " +
                                       employee->value("lastName", std::string())});
    }
    return owners;
}

// The pattern's entry for that day: an object, or null for a day off.
const Json& reportEntryOn(const Json& pattern, std::chrono::sys_days day) {
    const Json& cycle = pattern["days"];
    const auto length = static_cast<long>(cycle.size());
    const std::chrono::sys_days firstMonday{std::chrono::year{1970} / std::chrono::January / 5};
    // The remainder is taken twice because it is negative for days before the first Monday. With 7
    // entries, Wednesday 1970-01-07 is 2 days on and gives index 2; Sunday 1970-01-04 is -1, which
    // becomes -1 + 7 = 6, the last entry. A 14-entry cycle alternates two weeks in the same way.
    const long index = (((day - firstMonday).count() % length) + length) % length;
    return cycle[static_cast<size_t>(index)];
}

// Holds no data of its own: `owner` points into the vector given to reportDaysOf and `entry` into
// that owner's pattern. Both dangle once the vector is destroyed or reallocated.
struct ReportPatternDay {
    const ReportPatternOwner* owner;
    std::chrono::sys_days day;
    const Json* entry;
};

// Every worked or missed day of the range, day by day.
std::vector<ReportPatternDay> reportDaysOf(const std::vector<ReportPatternOwner>& owners,
                                           std::chrono::sys_days from, std::chrono::sys_days to) {
    std::vector<ReportPatternDay> found;
    // Days are the outer loop, so the rows come out by date first and by pattern within a date. A
    // range that ends before it starts gives no rows.
    for (std::chrono::sys_days day = from; day <= to; day += std::chrono::days{1}) {
        for (const ReportPatternOwner& owner : owners) {
            const Json& entry = reportEntryOn(owner.pattern, day);
            if (entry.is_object()) {
                found.push_back({&owner, day, &entry});
            }
        }
    }
    return found;
}

// Builds one row from the pattern and its entry. The pattern's id joined with the day keeps ids
// apart when the cycle repeats an entry. The entry's fields are laid over these defaults, so one
// with the same key wins.
Json reportDailyRow(const ReportPatternDay& item) {
    const std::string day = peerDayText(item.day);
    Json row = {{"id", item.owner->pattern.value("id", std::string()) + "-" + day},
                {"employeeName", item.owner->employeeName},
                {"date", day + "T00:00:00.000"}};
    for (const auto& [key, value] : item.entry->items()) {
        if (key != "legalWarning") {
            row[key] = value;
        }
    }
    // Turns "09:30" into the day's text followed by "T09:30:00.000". A null or a text that does
    // not read as a time stays as the entry gave it.
    for (const char* key : kReportTimeFields) {
        if (row.contains(key) && reportMinutesOfDay(row[key])) {
            row[key] = day + "T" + row[key].get<std::string>() + ":00.000";
        }
    }
    return row;
}

// A shift from 09:00 to 18:00 with the default break gives 1080 - 540 - 60 = 480. A missing or
// unreadable time defaults to null, fails to parse and makes the day count 0.
int reportPlannedMinutes(const ReportPatternDay& item) {
    const auto start = reportMinutesOfDay(item.entry->value("plannedStart", Json()));
    const auto end = reportMinutesOfDay(item.entry->value("plannedEnd", Json()));
    if (!start || !end || *end <= *start) {
        return 0;
    }
    return *end - *start - item.owner->pattern.value("plannedBreakMinutes", 60);
}

struct ReportDayRange {
    std::chrono::sys_days from;
    std::chrono::sys_days to;
};

std::optional<ReportDayRange> reportRangeOf(const RecordedRequest& request) {
    const auto from = peerDay(request.queryParameter("startDate"));
    const auto to = peerDay(request.queryParameter("endDate"));
    // Both dates are tested before they are dereferenced for the difference. Only the upper bound
    // is limited, so a reversed range passes and leads to an empty result.
    if (!from || !to || (*to - *from).count() > kReportLongestRange) {
        return std::nullopt;
    }
    return ReportDayRange{*from, *to};
}

RestAnswer reportWeeklyWorkload(const RecordCollections& collections,
                                const RecordedRequest& request, const std::string& business) {
    const auto date = peerDay(request.queryParameter("date"));
    if (!date) {
        return reportRefused("date must be yyyy-MM-dd");
    }
    // The ISO number runs from 1 for Monday to 7 for Sunday, so a Sunday goes back 6 days and
    // stays in the week it ends.
    const std::chrono::sys_days monday =
        *date - std::chrono::days{std::chrono::weekday(*date).iso_encoding() - 1};
    const std::chrono::sys_days sunday = monday + std::chrono::days{6};
    Json rows = Json::array();
    for (const ReportPatternOwner& owner : reportPatternsOf(collections, business)) {
        // A list of one lets reportDaysOf serve a single pattern. It must outlive the loop below,
        // whose items point into it.
        const std::vector<ReportPatternOwner> one{owner};
        int worked = 0;
        int remaining = 0;
        for (const ReportPatternDay& item : reportDaysOf(one, monday, sunday)) {
            // The asked day itself counts as worked, from its recorded "netWorkMinutes"; later
            // days count by their planned shift.
            if (item.day <= *date) {
                worked += item.entry->value("netWorkMinutes", 0);
            } else {
                remaining += reportPlannedMinutes(item);
            }
        }
        const int projected = worked + remaining;
        // The tests run from worst to mildest, and the first that holds decides. Worked 2000 and
        // remaining 600 project to 2600, which is over 2700 - 180 = 2520 and gives "WARNING". The
        // comparisons are strict: a projection of 2700 is still "WARNING", and one of 2520 is
        // "OK".
        const char* status = worked > kReportLimitMinutes      ? "EXCEEDED"
                             : projected > kReportLimitMinutes ? "PROJECTED_OVER"
                             : projected > kReportLimitMinutes - kReportWarningMargin ? "WARNING"
                                                                                      : "OK";
        rows.push_back({{"employeeId", owner.pattern.value("employeeId", std::string())},
                        {"employeeName", owner.employeeName},
                        {"weekStart", peerDayText(monday) + "T00:00:00.000"},
                        {"weekEnd", peerDayText(sunday) + "T00:00:00.000"},
                        {"workedMinutes", worked},
                        {"plannedRemainingMinutes", remaining},
                        {"projectedMinutes", projected},
                        {"limitMinutes", kReportLimitMinutes},
                        {"status", status}});
    }
    return {200, rows.dump()};
}

}  // namespace

std::optional<RestAnswer> answerAttendanceReport(const RecordCollections& collections,
                                                 const RecordedRequest& request,
                                                 const std::vector<std::string>& segments) {
    if (segments.empty() || segments[0] != "attendance-report") {
        return std::nullopt;
    }
    const std::string business = request.header("businessId").value_or("");
    // Handled before the range is read, because this report takes a single "date" and would
    // otherwise be refused for lacking "startDate" and "endDate".
    if (request.method == "GET" && segments.size() == 2 && segments[1] == "weekly-workload") {
        return reportWeeklyWorkload(collections, request, business);
    }
    const bool daily = segments.size() == 2 && segments[1] == "daily-work";
    const bool legal = segments.size() == 2 && segments[1] == "legal-compliance";
    const bool rebuild = segments.size() == 4 && segments[3] == "rebuild";
    if (!(request.method == "GET" && (daily || legal)) && !(request.method == "POST" && rebuild)) {
        return std::nullopt;
    }
    const auto range = reportRangeOf(request);
    if (!range) {
        return reportRefused("startDate and endDate must be yyyy-MM-dd, at most a year apart");
    }
    // A rebuild names its business in the path, which takes the place of the header. The vector is
    // a named local because the days found next point into it.
    const std::vector<ReportPatternOwner> owners =
        reportPatternsOf(collections, rebuild ? segments[2] : business);
    const std::vector<ReportPatternDay> found = reportDaysOf(owners, range->from, range->to);
    if (rebuild) {
        return RestAnswer{200, std::to_string(found.size())};
    }
    Json rows = Json::array();
    for (const ReportPatternDay& item : found) {
        if (daily) {
            // Days whose entry has no warning object add no row, so this list can be shorter than
            // the daily one.
            rows.push_back(reportDailyRow(item));
        } else if (const auto warning = item.entry->find("legalWarning");
                   warning != item.entry->end() && warning->is_object()) {
            rows.push_back({{"employeeId", item.owner->pattern.value("employeeId", std::string())},
                            {"employeeName", item.owner->employeeName},
                            {"ruleType", warning->value("ruleType", std::string())},
                            {"message", warning->value("message", std::string())},
                            {"date", peerDayText(item.day) + "T00:00:00.000"}});
        }
    }
    return RestAnswer{200, rows.dump()};
}
