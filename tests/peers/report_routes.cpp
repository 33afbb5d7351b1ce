/*
 * Answers read-only list queries over the report collections, either the latest runs or the
 * records whose key field holds a given id. The keyed queries are rows of a table, so a new one of
 * that shape needs only a row. Whatever is not matched yields nothing.
 */
#include "peers/report_routes.h"

#include <algorithm>

namespace {

struct KeyQuery {
    const char* collection;
    const char* query;
    const char* key;
};

constexpr KeyQuery kQueries[] = {
    {"report-definition", "by-folder", "folderId"},
    {"report-schedule", "by-definition", "reportDefinitionId"},
    {"report-execution-log", "by-schedule", "scheduleId"},
};

constexpr size_t kRecentRuns = 50;

RestAnswer listAnswer(const std::vector<Json>& records) {
    return {200, Json(records).dump()};
}

}  // namespace

std::optional<RestAnswer> answerReportQueries(const RecordCollections& collections,
                                              const std::string& method,
                                              const std::vector<std::string>& segments) {
    if (method != "GET") {
        return std::nullopt;
    }
    if (segments.size() == 2 && segments[0] == "report-execution-log" && segments[1] == "recent") {
        // A copy, so sorting leaves the stored order alone. Runs without a time compare as empty
        // text and end up last; equal times keep their stored order.
        std::vector<Json> runs = collections.all("/report-execution-log");
        // ISO-8601 texts of one form order like their instants.
        std::stable_sort(runs.begin(), runs.end(), [](const Json& a, const Json& b) {
            return a.value("executionTime", std::string()) > b.value("executionTime", std::string());
        });
        // The minimum keeps resize from adding null entries: 3 runs stay 3, 70 become 50.
        runs.resize(std::min(runs.size(), kRecentRuns));
        return listAnswer(runs);
    }
    if (segments.size() != 3) {
        return std::nullopt;
    }
    for (const KeyQuery& query : kQueries) {
        if (segments[0] != query.collection || segments[1] != query.query) {
            continue;
        }
        std::vector<Json> matching;
        for (const Json& record : collections.all("/" + segments[0])) {
            const auto it = record.find(query.key);
            // A key that is missing or not text never matches.
            if (it != record.end() && it->is_string() && it->get<std::string>() == segments[2]) {
                matching.push_back(record);
            }
        }
        // An id that nothing refers to gives 200 with an empty list, not a 404.
        return listAnswer(matching);
    }
    return std::nullopt;
}
