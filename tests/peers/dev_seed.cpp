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
    if (text.size() < 10 || std::sscanf(text.c_str(), "%4d-%2u-%2u%c", &year, &month, &day, &rest) < 3) {
        return std::nullopt;
    }
    const std::chrono::year_month_day date{std::chrono::year(year), std::chrono::month(month),
                                           std::chrono::day(day)};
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
    return head + text.substr(10);
}

std::chrono::sys_days seedMonday(std::chrono::sys_days day) {
    const std::chrono::weekday weekday(day);
    return day - std::chrono::days((weekday.c_encoding() + 6) % 7);
}

}  // namespace

namespace DevSeed {

std::filesystem::path folder() {
    return VELKORA_DEV_SEED_DIR;
}

Json loadCollections(const std::filesystem::path& fileOrFolder) {
    Json merged = Json::object();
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
    std::sort(files.begin(), files.end());
    for (const auto& file : files) {
        mergeCollections(merged, readJsonFile(file), file);
    }
    return merged;
}

Json withShiftsNear(Json collections, std::chrono::sys_days today) {
    Json& shifts = collections["/employee-work-schedule"];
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
        const std::chrono::days by = seedMonday(today) - seedMonday(*first);
        for (Json& shift : shifts) {
            for (const char* key : {"startDateTime", "endDateTime"}) {
                if (const auto day = seedDay(shift.value(key, Json()))) {
                    shift[key] = seedDayText(*day + by, shift[key].get<std::string>());
                }
            }
        }
    }
    const std::chrono::year year = std::chrono::year_month_day(today).year();
    Json& holidays = collections["/employee-holiday"];
    if (holidays.is_null()) {
        holidays = Json::array();
    }
    for (Json& holiday : holidays) {
        if (const auto day = seedDay(holiday.value("date", Json()))) {
            const std::chrono::year_month_day date(*day);
            const std::chrono::year_month_day moved{year, date.month(), date.day()};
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
