#include "peers/attendance_report_routes.h"

#include <chrono>
#include <cstdio>

namespace {

using std::chrono::days;
using std::chrono::sys_days;

const char* const kPatterns = "/attendance-report/pattern";
const char* const kTimeFields[] = {"plannedStart", "plannedEnd", "actualStart", "actualEnd"};
constexpr int kLimitMinutes = 2700;
constexpr int kWarningMargin = 180;  // minutes under the limit that still warn
constexpr int kLongestRange = 366;

RestAnswer refused(const std::string& message) {
    return {400, Json{{"message", message}}.dump()};
}

std::optional<sys_days> readDay(const std::optional<std::string>& text) {
    int year = 0;
    unsigned month = 0;
    unsigned day = 0;
    if (!text || text->size() != 10 ||
        std::sscanf(text->c_str(), "%4d-%2u-%2u", &year, &month, &day) != 3) {
        return std::nullopt;
    }
    const std::chrono::year_month_day date{std::chrono::year{year}, std::chrono::month{month},
                                           std::chrono::day{day}};
    if (!date.ok()) {
        return std::nullopt;
    }
    return sys_days(date);
}

std::string dayText(sys_days day) {
    const std::chrono::year_month_day date{day};
    char text[16];
    std::snprintf(text, sizeof text, "%04d-%02u-%02u", static_cast<int>(date.year()),
                  static_cast<unsigned>(date.month()), static_cast<unsigned>(date.day()));
    return text;
}

// "09:30" as 570; nothing for another text.
std::optional<int> minutesOfDay(const Json& value) {
    int hours = 0;
    int minutes = 0;
    if (!value.is_string() || value.get<std::string>().size() != 5 ||
        std::sscanf(value.get<std::string>().c_str(), "%2d:%2d", &hours, &minutes) != 2) {
        return std::nullopt;
    }
    return hours * 60 + minutes;
}

struct PatternOwner {
    Json pattern;
    std::string employeeName;
};

// The patterns whose employee is stored and works in `business` (any when empty).
std::vector<PatternOwner> patternsOf(const RecordCollections& collections,
                                     const std::string& business) {
    std::vector<PatternOwner> owners;
    for (const Json& pattern : collections.all(kPatterns)) {
        const auto employee =
            collections.find("/employee", pattern.value("employeeId", std::string()));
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
const Json& entryOn(const Json& pattern, sys_days day) {
    const Json& cycle = pattern["days"];
    const auto length = static_cast<long>(cycle.size());
    const sys_days firstMonday{std::chrono::year{1970} / std::chrono::January / 5};
    const long index = (((day - firstMonday).count() % length) + length) % length;
    return cycle[static_cast<size_t>(index)];
}

struct PatternDay {
    const PatternOwner* owner;
    sys_days day;
    const Json* entry;
};

// Every worked or missed day of the range, day by day.
std::vector<PatternDay> daysOf(const std::vector<PatternOwner>& owners, sys_days from,
                               sys_days to) {
    std::vector<PatternDay> found;
    for (sys_days day = from; day <= to; day += days{1}) {
        for (const PatternOwner& owner : owners) {
            const Json& entry = entryOn(owner.pattern, day);
            if (entry.is_object()) {
                found.push_back({&owner, day, &entry});
            }
        }
    }
    return found;
}

Json dailyRow(const PatternDay& item) {
    const std::string day = dayText(item.day);
    Json row = {{"id", item.owner->pattern.value("id", std::string()) + "-" + day},
                {"employeeName", item.owner->employeeName},
                {"date", day + "T00:00:00.000"}};
    for (const auto& [key, value] : item.entry->items()) {
        if (key != "legalWarning") {
            row[key] = value;
        }
    }
    for (const char* key : kTimeFields) {
        if (row.contains(key) && minutesOfDay(row[key])) {
            row[key] = day + "T" + row[key].get<std::string>() + ":00.000";
        }
    }
    return row;
}

int plannedMinutes(const PatternDay& item) {
    const auto start = minutesOfDay(item.entry->value("plannedStart", Json()));
    const auto end = minutesOfDay(item.entry->value("plannedEnd", Json()));
    if (!start || !end || *end <= *start) {
        return 0;
    }
    return *end - *start - item.owner->pattern.value("plannedBreakMinutes", 60);
}

struct DayRange {
    sys_days from;
    sys_days to;
};

std::optional<DayRange> rangeOf(const RecordedRequest& request) {
    const auto from = readDay(request.queryParameter("startDate"));
    const auto to = readDay(request.queryParameter("endDate"));
    if (!from || !to || (*to - *from).count() > kLongestRange) {
        return std::nullopt;
    }
    return DayRange{*from, *to};
}

RestAnswer weeklyWorkload(const RecordCollections& collections, const RecordedRequest& request,
                          const std::string& business) {
    const auto date = readDay(request.queryParameter("date"));
    if (!date) {
        return refused("date must be yyyy-MM-dd");
    }
    const sys_days monday =
        *date - days{std::chrono::weekday(*date).iso_encoding() - 1};
    const sys_days sunday = monday + days{6};
    Json rows = Json::array();
    for (const PatternOwner& owner : patternsOf(collections, business)) {
        const std::vector<PatternOwner> one{owner};
        int worked = 0;
        int remaining = 0;
        for (const PatternDay& item : daysOf(one, monday, sunday)) {
            if (item.day <= *date) {
                worked += item.entry->value("netWorkMinutes", 0);
            } else {
                remaining += plannedMinutes(item);
            }
        }
        const int projected = worked + remaining;
        const char* status = worked > kLimitMinutes                     ? "EXCEEDED"
                             : projected > kLimitMinutes                  ? "PROJECTED_OVER"
                             : projected > kLimitMinutes - kWarningMargin ? "WARNING"
                                                                          : "OK";
        rows.push_back({{"employeeId", owner.pattern.value("employeeId", std::string())},
                        {"employeeName", owner.employeeName},
                        {"weekStart", dayText(monday) + "T00:00:00.000"},
                        {"weekEnd", dayText(sunday) + "T00:00:00.000"},
                        {"workedMinutes", worked},
                        {"plannedRemainingMinutes", remaining},
                        {"projectedMinutes", projected},
                        {"limitMinutes", kLimitMinutes},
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
    if (request.method == "GET" && segments.size() == 2 && segments[1] == "weekly-workload") {
        return weeklyWorkload(collections, request, business);
    }
    const bool daily = segments.size() == 2 && segments[1] == "daily-work";
    const bool legal = segments.size() == 2 && segments[1] == "legal-compliance";
    const bool rebuild = segments.size() == 4 && segments[3] == "rebuild";
    if (!(request.method == "GET" && (daily || legal)) && !(request.method == "POST" && rebuild)) {
        return std::nullopt;
    }
    const auto range = rangeOf(request);
    if (!range) {
        return refused("startDate and endDate must be yyyy-MM-dd, at most a year apart");
    }
    const std::vector<PatternOwner> owners =
        patternsOf(collections, rebuild ? segments[2] : business);
    const std::vector<PatternDay> found = daysOf(owners, range->from, range->to);
    if (rebuild) {
        return RestAnswer{200, std::to_string(found.size())};
    }
    Json rows = Json::array();
    for (const PatternDay& item : found) {
        if (daily) {
            rows.push_back(dailyRow(item));
        } else if (const auto warning = item.entry->find("legalWarning");
                   warning != item.entry->end() && warning->is_object()) {
            rows.push_back({{"employeeId", item.owner->pattern.value("employeeId", std::string())},
                            {"employeeName", item.owner->employeeName},
                            {"ruleType", warning->value("ruleType", std::string())},
                            {"message", warning->value("message", std::string())},
                            {"date", dayText(item.day) + "T00:00:00.000"}});
        }
    }
    return RestAnswer{200, rows.dump()};
}
