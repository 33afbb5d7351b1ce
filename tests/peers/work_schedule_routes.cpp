/*
 * Answers the holiday calls and the shift plan's copy-week and draft-week calls, all on records in
 * the collections passed in, so nothing is kept here between requests. answerWorkSchedule chooses
 * by path and hands on to answerHolidays or answerSchedules, which choose by method and number of
 * segments. A draft takes three calls: the POST stores a job with its week, the GET works out rows
 * from the employees, and apply turns the rows sent to it into schedule records. A body that is no
 * object, or lacks a valid holiday date or week, answers 400 with nothing saved.
 */
#include "peers/work_schedule_routes.h"

#include <chrono>
#include <cstdio>

#include "peers/peer_days.h"

namespace {

const std::string kHolidays = "/employee-holiday";
const std::string kSchedules = "/employee-work-schedule";
// Draft jobs lie in the same collections as the other records, under a path that
// answerWorkSchedule does not serve.
const std::string kDraftJobs = "/ai-draft-jobs";

RestAnswer scheduleJson(int status, const Json& body) {
    return {status, body.dump()};
}

RestAnswer scheduleMessage(int status, const std::string& message) {
    return scheduleJson(status, Json{{"message", message}});
}

// Malformed JSON and valid JSON that is no object, such as a list, both give nothing, so callers
// have one case to answer with 400.
std::optional<Json> requestObject(const RecordedRequest& request) {
    try {
        Json body = Json::parse(request.body);
        if (body.is_object()) {
            return body;
        }
    } catch (const std::exception&) {
    }
    return std::nullopt;
}

// Reads the leading date and ignores what follows the day, so "2024-03-05T09:00" gives 5 March.
std::optional<std::chrono::sys_days> parseDay(const std::string& text) {
    int year = 0;
    unsigned month = 0;
    unsigned day = 0;
    if (std::sscanf(text.c_str(), "%d-%u-%u", &year, &month, &day) != 3) {
        return std::nullopt;
    }
    const std::chrono::year_month_day date{std::chrono::year(year), std::chrono::month(month),
                                           std::chrono::day(day)};
    // Three numbers are not yet a date: "2024-02-30" scans well but is no calendar day.
    if (!date.ok()) {
        return std::nullopt;
    }
    return std::chrono::sys_days(date);
}

// A missing key and a value that is no string both read as empty text, which parseDay then
// rejects; callers need no check of their own.
std::string textOf(const Json& object, const char* key) {
    const auto found = object.find(key);
    return found != object.end() && found->is_string() ? found->get<std::string>() : std::string();
}

RestAnswer answerHolidays(RecordCollections& collections, const RecordedRequest& request,
                          const std::vector<std::string>& segments) {
    const std::string& method = request.method;
    if (segments.size() == 1 && method == "GET") {
        const std::string year = request.queryParameter("year").value_or("");
        Json list = Json::array();
        for (const Json& holiday : collections.all(kHolidays)) {
            // rfind from position 0 tests only the start of the text: year 2024 looks for "2024-"
            // and takes "2024-04-23". The dash keeps a shorter year such as "202" from matching.
            if (textOf(holiday, "date").rfind(year + "-", 0) == 0) {
                list.push_back(holiday);
            }
        }
        return scheduleJson(200, list);
    }
    if (segments.size() == 1 && method == "POST") {
        std::optional<Json> body = requestObject(request);
        if (!body || !parseDay(textOf(*body, "date"))) {
            return scheduleMessage(400, "Geçersiz tatil.");
        }
        // Looking up "id" adds a null one when the body has none, so a missing and a null id end
        // alike: the key is erased and the record is saved as a new one. A text id stays and names
        // the record to replace.
        if (!(*body)["id"].is_string()) {
            body->erase("id");
        }
        collections.save(kHolidays, *body);
        return scheduleJson(200, Json::object());
    }
    if (segments.size() == 2 && segments[1] == "seed-fixed" && method == "POST") {
        const std::string year = request.queryParameter("year").value_or("");
        static const std::pair<const char*, const char*> kFixed[] = {
            {"01-01", "Yılbaşı"},
            {"04-23", "Ulusal Egemenlik ve Çocuk Bayramı"},
            {"05-01", "Emek ve Dayanışma Günü"},
            {"05-19", "Atatürk'ü Anma, Gençlik ve Spor Bayramı"},
            {"07-15", "Demokrasi ve Millî Birlik Günü"},
            {"08-30", "Zafer Bayramı"},
            {"10-29", "Cumhuriyet Bayramı"},
        };
        int added = 0;
        for (const auto& [day, name] : kFixed) {
            const std::string date = year + "-" + day;
            bool present = false;
            // Only the date decides whether a holiday is present, so one stored under another name
            // is kept, and a second call for the same year adds 0.
            for (const Json& holiday : collections.all(kHolidays)) {
                present = present || textOf(holiday, "date") == date;
            }
            // Also stops a missing year: the date is then "-01-01", of which only two numbers can
            // be read, so nothing is saved and "added" is 0.
            if (!present && parseDay(date)) {
                collections.save(kHolidays, Json{{"date", date}, {"name", name}, {"closed", true}});
                ++added;
            }
        }
        return scheduleJson(200, Json{{"added", added}});
    }
    if (segments.size() == 2 && method == "DELETE") {
        return collections.remove(kHolidays, segments[1]) ? RestAnswer{204, ""}
                                                           : scheduleMessage(404, "Tatil yok.");
    }
    return scheduleMessage(405, "Desteklenmiyor.");
}

// "yyyy-MM-ddTHH:mm..." moved by `days` calendar days, the clock time kept.
std::string shiftedTime(const std::string& time, std::chrono::days days) {
    // Text without a readable day, an empty end time for instance, comes back unchanged.
    const std::optional<std::chrono::sys_days> day = parseDay(time.substr(0, 10));
    return day ? peerDayText(*day + days) + time.substr(10) : time;
}

RestAnswer copyWeek(RecordCollections& collections, const RecordedRequest& request) {
    const std::optional<Json> body = requestObject(request);
    const auto source = body ? parseDay(textOf(*body, "sourceWeekStart")) : std::nullopt;
    const auto target = body ? parseDay(textOf(*body, "targetWeekStart")) : std::nullopt;
    if (!source || !target) {
        return scheduleMessage(400, "Geçersiz hafta.");
    }
    // Negative when the target week lies before the source week; the records then move back.
    const std::chrono::days moved = *target - *source;
    int copied = 0;
    for (Json record : collections.all(kSchedules)) {
        const auto start = parseDay(textOf(record, "startDateTime").substr(0, 10));
        // The start day alone decides, in a half-open week: from 2024-03-04 it takes starts up to
        // 03-10 and leaves 03-11. A night shift that starts on 03-10 and ends on 03-11 is copied
        // whole.
        if (!start || *start < *source || *start >= *source + std::chrono::days(7)) {
            continue;
        }
        // With its id the record would replace its source instead of standing beside it.
        record.erase("id");
        record["startDateTime"] = shiftedTime(textOf(record, "startDateTime"), moved);
        record["endDateTime"] = shiftedTime(textOf(record, "endDateTime"), moved);
        collections.save(kSchedules, record);
        ++copied;
    }
    return scheduleJson(200, Json{{"copiedCount", copied}});
}

// The rows are worked out at each read from the employees as they are then; the job holds only the
// week. An unknown job answers 404.
RestAnswer draftResult(RecordCollections& collections, const std::string& jobId) {
    const std::optional<Json> job = collections.find(kDraftJobs, jobId);
    const auto monday = job ? parseDay(textOf(*job, "weekStart")) : std::nullopt;
    if (!monday) {
        return scheduleMessage(404, "Taslak bulunamadı.");
    }
    Json items = Json::array();
    for (const Json& employee : collections.all("/employee")) {
        if (employee.value("passive", false) == true) {
            continue;
        }
        const std::string name = textOf(employee, "firstName") + " " + textOf(employee, "lastName");
        // Counts five days from the stored weekStart without looking at its weekday, so the caller
        // must send a Monday to get Monday to Friday. Two active employees give ten rows.
        for (int day = 0; day < 5; ++day) {
            items.push_back(Json{{"employeeId", textOf(employee, "id")},
                                 {"employeeName", name},
                                 {"date", peerDayText(*monday + std::chrono::days(day))},
                                 {"start", "09:00"},
                                 {"end", "18:00"},
                                 {"overnight", false},
                                 {"breakMinutes", 60}});
        }
    }
    return scheduleJson(200, Json{{"status", "READY"},
                                  {"source", "AI"},
                                  {"comment", "Son haftaların deseni izlendi."},
                                  {"items", items}});
}

// Works from the rows in the body alone, so rows changed by the caller count as sent; the stored
// job is neither read nor removed.
RestAnswer applyDraft(RecordCollections& collections, const RecordedRequest& request) {
    const std::optional<Json> body = requestObject(request);
    if (!body || !(*body)["items"].is_array()) {
        return scheduleMessage(400, "Geçersiz taslak.");
    }
    int made = 0;
    for (const Json& item : (*body)["items"]) {
        const std::string date = textOf(item, "date");
        const auto day = parseDay(date);
        // A row without a valid date is passed over and not counted; the other rows are still
        // saved.
        if (!day) {
            continue;
        }
        // An overnight row ends on the next day: 2024-03-04 from 22:00 to 06:00 is saved with the
        // end "2024-03-05T06:00:00.000".
        const std::string endDay =
            item.value("overnight", false) ? peerDayText(*day + std::chrono::days(1)) : date;
        collections.save(kSchedules,
                         Json{{"employeeId", item.value("employeeId", Json())},
                              {"startDateTime", date + "T" + textOf(item, "start") + ":00.000"},
                              {"endDateTime", endDay + "T" + textOf(item, "end") + ":00.000"},
                              {"plannedBreakMinutes", item.value("breakMinutes", 0)},
                              {"isLeave", false},
                              {"passive", false}});
        ++made;
    }
    return scheduleJson(200, Json{{"copiedCount", made}});
}

RestAnswer answerSchedules(RecordCollections& collections, const RecordedRequest& request,
                           const std::vector<std::string>& segments) {
    const std::string& method = request.method;
    if (segments.size() == 2 && segments[1] == "copy-week" && method == "POST") {
        return copyWeek(collections, request);
    }
    // Relies on answerWorkSchedule letting only copy-week and ai-draft-week through: with
    // copy-week answered above, a two-segment POST can only ask for a draft.
    if (segments.size() == 2 && method == "POST") {
        const std::optional<Json> body = requestObject(request);
        if (!body || !parseDay(textOf(*body, "weekStart"))) {
            return scheduleMessage(400, "Geçersiz hafta.");
        }
        const Json job = collections.save(kDraftJobs, Json{{"weekStart", (*body)["weekStart"]}});
        // The id comes from the record that save gives back, since the one passed in has none.
        return scheduleJson(202, Json{{"jobId", job["id"]}});
    }
    if (segments.size() == 3 && segments[2] == "apply" && method == "POST") {
        return applyDraft(collections, request);
    }
    if (segments.size() == 3 && method == "GET") {
        return draftResult(collections, segments[2]);
    }
    return scheduleMessage(405, "Desteklenmiyor.");
}

}  // namespace

std::optional<RestAnswer> answerWorkSchedule(RecordCollections& collections,
                                             const RecordedRequest& request,
                                             const std::vector<std::string>& segments) {
    if (!segments.empty() && segments[0] == "employee-holiday") {
        return answerHolidays(collections, request, segments);
    }
    // Any path below ai-draft-week is taken, but copy-week only without further segments.
    // Everything else under employee-work-schedule gives nothing, which leaves the plain
    // collection's own paths to the caller.
    const bool draft = segments.size() >= 2 && segments[1] == "ai-draft-week";
    const bool copy = segments.size() == 2 && segments[1] == "copy-week";
    if (!segments.empty() && segments[0] == "employee-work-schedule" && (draft || copy)) {
        return answerSchedules(collections, request, segments);
    }
    return std::nullopt;
}
