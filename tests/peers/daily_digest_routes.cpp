/*
 * Answers the digest requests from records keyed by business id. Both GET paths share one lookup
 * that differs only in the collection it reads, and the requeue request checks that a digest
 * exists without changing it. Paths and methods that do not match are left for other routes.
 */
#include "peers/daily_digest_routes.h"

namespace {

RestAnswer digestRecordOf(const RecordCollections& collections, const std::string& collection,
                          const std::string& businessId) {
    std::optional<Json> record = collections.find(collection, businessId);
    if (!record) {
        return {404, Json{{"message", "Özet bulunamadı"}}.dump()};
    }
    // The value must be a number, as get<int> throws for a text.
    if (record->contains("httpStatus")) {
        return {record->at("httpStatus").get<int>(), Json{{"message", "Özet hazırlanamadı"}}.dump()};
    }
    // The record is this function's own copy, so the stored one keeps its id.
    record->erase("id");
    return {200, record->dump()};
}

}  // namespace

std::optional<RestAnswer> answerDailyDigest(const RecordCollections& collections,
                                            const RecordedRequest& request,
                                            const std::vector<std::string>& segments) {
    if (segments.empty() || segments[0] != "daily-digest" || segments.size() > 2) {
        return std::nullopt;
    }
    const std::string businessId = request.queryParameter("businessId").value_or("");
    if (segments.size() == 1 && request.method == "GET") {
        return digestRecordOf(collections, "/daily-digest", businessId);
    }
    if (segments.size() == 2 && segments[1] == "revenue-details" && request.method == "GET") {
        return digestRecordOf(collections, "/daily-digest/revenue-details", businessId);
    }
    if (segments.size() == 2 && segments[1] == "ai-requeue" && request.method == "POST") {
        // Only the record's existence counts here: one holding "httpStatus" still answers 202.
        if (!collections.find("/daily-digest", businessId)) {
            return RestAnswer{404, Json{{"message", "Özet bulunamadı"}}.dump()};
        }
        return RestAnswer{202, "{}"};
    }
    return std::nullopt;
}
