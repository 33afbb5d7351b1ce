/*
 * Serves the weekly digest, the insights and the KPI history of one business, named by the
 * "businessId" query parameter. answerInsights picks the handler by method and path, and each
 * handler builds its answer from copies, so the stored records stay as they were. Dates are worked
 * out from the current UTC day, which keeps seeded records current whenever the tests run.
 */
#include "peers/insight_routes.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>

#include "peers/peer_days.h"

namespace {

RestAnswer insightWeeklyDigest(const RecordCollections& collections, const std::string& business) {
    std::optional<Json> digest = collections.find("/weekly-digest", business);
    if (!digest) {
        return {404, Json{{"message", "Haftalık özet bulunamadı."}}.dump()};
    }
    digest->erase("id");
    (*digest)["businessId"] = business;
    // A digest with its own "weekStart" keeps its dates; otherwise both ends are set to the
    // current week, Monday to Sunday.
    if (!digest->contains("weekStart")) {
        const auto today = std::chrono::floor<std::chrono::days>(std::chrono::system_clock::now());
        const std::chrono::weekday weekday(today);
        // Weekday subtraction wraps into 0 to 6 days, so a Wednesday goes back 2 days and a Sunday
        // 6, never forward.
        const auto monday = today - (weekday - std::chrono::Monday);
        (*digest)["weekStart"] = peerDayText(monday) + "T00:00:00";
        (*digest)["weekEnd"] = peerDayText(monday + std::chrono::days(6)) + "T23:59:59";
    }
    return {200, digest->dump()};
}

RestAnswer insightList(const RecordCollections& collections, const std::string& business) {
    Json insights = Json::array();
    // Taken by value, since the id is erased below.
    for (Json insight : collections.all("/insights")) {
        if (insight.value("businessId", std::string()) == business) {
            insight.erase("id");
            insights.push_back(insight);
        }
    }
    return {200, insights.dump()};
}

RestAnswer insightKpiHistory(const RecordCollections& collections, const std::string& business,
                             const RecordedRequest& request) {
    int days = 30;
    if (const auto asked = request.queryParameter("days")) {
        // Text that is no number reads as 0 and is raised to 1, so there is at least one day.
        days = std::clamp(std::atoi(asked->c_str()), 1, 366);
    }
    const Json pattern = collections.find("/insights/kpi-history", business)
                             .value_or(Json::object())
                             .value("dailyPattern", Json::array());
    Json rows = Json::array();
    // Must come before the loop, where the pattern's size is a divisor.
    if (pattern.empty()) {
        return {200, rows.dump()};
    }
    const auto today = std::chrono::floor<std::chrono::days>(std::chrono::system_clock::now());
    for (int i = 0; i < days; ++i) {
        // The pattern repeats from the oldest day on. With 10 days and 7 entries, rows 0 and 7
        // both use entry 0, dated 9 and 2 days ago, and the last row is today.
        Json row = pattern[size_t(i) % pattern.size()];
        row["date"] = peerDayText(today - std::chrono::days(days - 1 - i));
        rows.push_back(row);
    }
    return {200, rows.dump()};
}

}  // namespace

std::optional<RestAnswer> answerInsights(RecordCollections& collections,
                                         const RecordedRequest& request,
                                         const std::vector<std::string>& segments) {
    const std::string business = request.queryParameter("businessId").value_or(std::string());
    if (request.method == "GET" && segments == std::vector<std::string>{"weekly-digest"}) {
        return insightWeeklyDigest(collections, business);
    }
    if (segments.empty() || segments[0] != "insights") {
        return std::nullopt;
    }
    if (request.method == "GET" && segments.size() == 1) {
        return insightList(collections, business);
    }
    if (request.method == "GET" && segments.size() == 2 && segments[1] == "kpi-history") {
        return insightKpiHistory(collections, business, request);
    }
    if (request.method == "POST" && segments.size() == 2 && segments[1] == "run") {
        // Accepted with an empty body; nothing is computed or stored.
        return RestAnswer{202, ""};
    }
    return std::nullopt;
}
