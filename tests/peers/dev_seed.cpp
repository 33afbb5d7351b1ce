/*
 * Loads the demo seed from JSON files and moves its dates close to a given day. Collections are
 * merged path by path into one object, which then passes through the date moves: ordinary records
 * by a plain count of days, shifts by whole weeks and holidays into the current year. Files of the
 * wrong shape end in a runtime_error that names the file.
 */
#include "peers/dev_seed.h"

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <optional>
#include <stdexcept>
#include <vector>

namespace {

Json readJsonFile(const std::filesystem::path& file) {
    std::ifstream in(file);
    if (!in) {
        throw std::runtime_error("cannot read " + file.string());
    }
    // The parser's own message does not say which file it was reading, so the error is thrown
    // again with the file's name in front.
    try {
        return Json::parse(in);
    } catch (const std::exception& e) {
        throw std::runtime_error(file.string() + ": " + e.what());
    }
}

void mergeCollections(Json& into, const Json& collections, const std::filesystem::path& file) {
    if (!collections.is_object()) {
        throw std::runtime_error(file.string() + ": expected an object of collection paths");
    }
    for (const auto& [path, records] : collections.items()) {
        if (!records.is_array() || path.empty() || path.front() != '/') {
            throw std::runtime_error(file.string() + ": \"" + path +
                                     "\" must be a path holding a list");
        }
        // operator[] adds a null for a path seen for the first time. Turning it into a list keeps
        // the path present even when its records are empty.
        Json& merged = into[path];
        if (merged.is_null()) {
            merged = Json::array();
        }
        merged.insert(merged.end(), records.begin(), records.end());
    }
}

// The day of a "yyyy-MM-dd..." text; none when it starts otherwise.
std::optional<std::chrono::sys_days> seedDay(const Json& value) {
    if (!value.is_string()) {
        return std::nullopt;
    }
    const std::string& text = value.get_ref<const std::string&>();
    int year = 0;
    unsigned month = 0;
    unsigned day = 0;
    char rest = 0;
    // Three conversions are enough: "2024-05-06" gives three, and "2024-05-06T09:00" gives four
    // because the "T" lands in `rest`. The length check also keeps the later substr(10) within the
    // text.
    if (text.size() < 10 || std::sscanf(text.c_str(), "%4d-%2u-%2u%c", &year, &month, &day, &rest) < 3) {
        return std::nullopt;
    }
    const std::chrono::year_month_day date{std::chrono::year(year), std::chrono::month(month),
                                           std::chrono::day(day)};
    // Refuses days that do not exist, such as 30 February.
    if (!date.ok()) {
        return std::nullopt;
    }
    return std::chrono::sys_days(date);
}

// The text with its day replaced, its clock time kept.
std::string seedDayText(std::chrono::sys_days day, const std::string& text) {
    const std::chrono::year_month_day date(day);
    char head[16];
    std::snprintf(head, sizeof head, "%04d-%02u-%02u", int(date.year()), unsigned(date.month()),
                  unsigned(date.day()));
    // The day fills the first ten characters, so "2024-05-06T09:00" moved to 13 May becomes
    // "2024-05-13T09:00".
    return head + text.substr(10);
}

constexpr const char* kShiftsPath = "/employee-work-schedule";
constexpr const char* kHolidaysPath = "/employee-holiday";

// A date text: "yyyy-MM-dd" alone or followed by a time ("T09:00", " 09:00").
bool seedDateText(const std::string& text) {
    // The digit after the separator tells a clock time from a sentence, so a note such as
    // "2024-05-06 meeting" is not taken for a date.
    return text.size() == 10 || (text.size() > 11 && (text[10] == 'T' || text[10] == ' ') &&
                                 text[11] >= '0' && text[11] <= '9');
}

// Every date text in `value`, at any depth, moved by `by` with its time kept.
void moveSeedDates(Json& value, std::chrono::days by) {
    if (value.is_object() || value.is_array()) {
        for (Json& child : value) {
            moveSeedDates(child, by);
        }
    } else if (const auto day = seedDay(value)) {
        const std::string& text = value.get_ref<const std::string&>();
        if (seedDateText(text)) {
            // `text` refers into `value`, which is fine here because the new text is complete
            // before the assignment replaces the old one.
            value = seedDayText(*day + by, text);
        }
    }
}

std::chrono::sys_days seedMonday(std::chrono::sys_days day) {
    const std::chrono::weekday weekday(day);
    // c_encoding counts from Sunday as 0, so the formula gives the days since Monday: Monday (1)
    // gives 0, Wednesday (3) gives 2 and Sunday (0) gives 6.
    return day - std::chrono::days((weekday.c_encoding() + 6) % 7);
}

}  // namespace

namespace DevSeed {

std::filesystem::path folder() {
    return VELKORA_DEV_SEED_DIR;
}

Json loadCollections(const std::filesystem::path& fileOrFolder) {
    Json merged = Json::object();
    // A path that does not exist is no directory either, so it goes to the file reader and fails
    // there with its name in the message.
    if (!std::filesystem::is_directory(fileOrFolder)) {
        mergeCollections(merged, readJsonFile(fileOrFolder), fileOrFolder);
        return merged;
    }
    std::vector<std::filesystem::path> files;
    for (const auto& entry : std::filesystem::directory_iterator(fileOrFolder / "collections")) {
        if (entry.is_regular_file() && entry.path().extension() == ".json") {
            files.push_back(entry.path());
        }
    }
    // Directory iteration has no fixed order; sorting keeps the order of merged records the same
    // on every run.
    std::sort(files.begin(), files.end());
    for (const auto& file : files) {
        mergeCollections(merged, readJsonFile(file), file);
    }
    return merged;
}

std::chrono::sys_days writtenFor(const std::filesystem::path& seedFolder) {
    const std::filesystem::path file = seedFolder / "calendar.json";
    const Json calendar = readJsonFile(file);
    // value() throws on anything but an object, hence the check before it. A missing "day" becomes
    // null, which seedDay refuses.
    const std::optional<std::chrono::sys_days> day =
        calendar.is_object() ? seedDay(calendar.value("day", Json())) : std::nullopt;
    if (!day) {
        throw std::runtime_error(file.string() + ": expected {\"day\": \"yyyy-MM-dd\"}");
    }
    return *day;
}

Json withDatesNear(Json collections, std::chrono::sys_days writtenFor,
                   std::chrono::sys_days today) {
    for (auto& [path, records] : collections.items()) {
        // These two collections follow their own rules below and would be moved twice if they were
        // included here.
        if (path != kShiftsPath && path != kHolidaysPath) {
            moveSeedDates(records, today - writtenFor);
        }
    }
    // The lookup creates a missing collection, so the result holds shifts and holidays, if only as
    // empty lists.
    Json& shifts = collections[kShiftsPath];
    if (shifts.is_null()) {
        shifts = Json::array();
    }
    std::optional<std::chrono::sys_days> first;
    for (const Json& shift : shifts) {
        if (const auto day = seedDay(shift.value("startDateTime", Json()))) {
            first = first ? std::min(*first, *day) : *day;
        }
    }
    if (first) {
        // The gap between two Mondays is a multiple of seven days. With a first shift on Wednesday
        // 2024-05-08 and today Friday 2024-05-24, the Mondays are 6 and 20 May, so the shift moves
        // 14 days to Wednesday 22 May.
        const std::chrono::days by = seedMonday(today) - seedMonday(*first);
        for (Json& shift : shifts) {
            moveSeedDates(shift, by);
        }
    }
    const std::chrono::year year = std::chrono::year_month_day(today).year();
    Json& holidays = collections[kHolidaysPath];
    if (holidays.is_null()) {
        holidays = Json::array();
    }
    for (Json& holiday : holidays) {
        if (const auto day = seedDay(holiday.value("date", Json()))) {
            const std::chrono::year_month_day date(*day);
            const std::chrono::year_month_day moved{year, date.month(), date.day()};
            // 29 February has no counterpart in a common year; such a holiday keeps the date it
            // was written with.
            if (moved.ok()) {
                holiday["date"] = seedDayText(std::chrono::sys_days(moved), holiday["date"].get<std::string>());
            }
        }
    }
    return collections;
}

Json loadAccounts(const std::filesystem::path& seedFolder) {
    const std::filesystem::path file = seedFolder / "accounts.json";
    Json accounts = readJsonFile(file);
    if (!accounts.is_array()) {
        throw std::runtime_error(file.string() + ": expected a list of accounts");
    }
    return accounts;
}

}  // namespace DevSeed
