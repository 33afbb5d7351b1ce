/*
 * Answers the audit questions that need more than one collection: which check items are still due,
 * which entries are the latest, and the copying of a category with its items. The two reading
 * routes share one list of active entries sorted newest first and rely on that order. The copy is
 * the one route that writes, saving the new category before its items because they need its id.
 */
#include "peers/audit_routes.h"

#include <algorithm>

namespace {

bool auditActive(const Json& record) {
    return !record.value("passive", false);
}

// Gives an empty text for a missing key, a null or another type, where value() would throw on a
// stored null.
std::string auditText(const Json& record, const char* key) {
    const auto found = record.find(key);
    return found != record.end() && found->is_string() ? found->get<std::string>() : std::string();
}

// Newest first by check date.
std::vector<Json> auditEntriesNewestFirst(const RecordCollections& collections) {
    std::vector<Json> entries;
    for (const Json& entry : collections.all("/audit-check-entry")) {
        if (auditActive(entry)) {
            entries.push_back(entry);
        }
    }
    // Dates are compared as text, which follows time as long as they share one year-first format.
    // Entries without a date sort last, and equal dates keep their collection order.
    std::stable_sort(entries.begin(), entries.end(), [](const Json& a, const Json& b) {
        return auditText(a, "checkDate") > auditText(b, "checkDate");
    });
    return entries;
}

RestAnswer auditDue(const RecordCollections& collections) {
    const std::vector<Json> entries = auditEntriesNewestFirst(collections);
    Json rows = Json::array();
    for (const Json& item : collections.all("/audit-check-item")) {
        if (!auditActive(item)) {
            continue;
        }
        Json row{{"item", item}, {"due", true}};
        const std::string id = auditText(item, "id");
        // The entries are newest first, so the first match is the item's latest one. Its age plays
        // no part: one active entry of any date makes the item not due.
        const auto last = std::find_if(entries.begin(), entries.end(), [&id](const Json& entry) {
            return auditText(entry, "checkItemId") == id;
        });
        if (last != entries.end()) {
            row["due"] = false;
            row["lastStatus"] = auditText(*last, "status");
            row["lastCheckDate"] = auditText(*last, "checkDate");
        }
        rows.push_back(std::move(row));
    }
    return {200, rows.dump()};
}

RestAnswer auditMine(const RecordCollections& collections) {
    Json rows = Json::array();
    for (const Json& entry : auditEntriesNewestFirst(collections)) {
        // Passive entries were dropped before this count, so they take none of the ten places.
        if (rows.size() == 10) {
            break;
        }
        const std::optional<Json> item =
            collections.find("/audit-check-item", auditText(entry, "checkItemId"));
        Json row{{"entry", entry}};
        // An entry whose item is no longer stored is still listed, just without a title.
        if (item) {
            row["itemTitle"] = auditText(*item, "title");
        }
        rows.push_back(std::move(row));
    }
    return {200, rows.dump()};
}

RestAnswer auditCopy(RecordCollections& collections, const std::string& body) {
    Json request;
    try {
        request = Json::parse(body);
    } catch (const std::exception&) {
        return {400, Json{{"message", "Geçersiz istek."}}.dump()};
    }
    const std::string sourceId = request.is_object() ? auditText(request, "sourceCategoryId") : "";
    const std::optional<Json> source = collections.find("/audit-category", sourceId);
    if (!source) {
        return {404, Json{{"message", "Başlık bulunamadı."}}.dump()};
    }
    Json copy = *source;
    // The id is dropped so that the copy does not carry the source's. The employee is dropped too
    // and returns only when a target is named, whereas the source's business stays unless a target
    // replaces it.
    copy.erase("id");
    copy.erase("employeeId");
    if (!auditText(request, "targetEmployeeId").empty()) {
        copy["employeeId"] = auditText(request, "targetEmployeeId");
    }
    if (!auditText(request, "targetBusinessId").empty()) {
        copy["businessId"] = auditText(request, "targetBusinessId");
    }
    const Json saved = collections.save("/audit-category", copy);
    int copied = 0;
    // Each item is taken by value, so the edits touch only the copy. Of three items in the
    // category with one passive, two are copied and the count is 2.
    for (Json item : collections.all("/audit-check-item")) {
        if (auditActive(item) && auditText(item, "categoryId") == sourceId) {
            item.erase("id");
            item["categoryId"] = saved["id"];
            collections.save("/audit-check-item", item);
            ++copied;
        }
    }
    return {200, Json{{"newCategoryId", saved["id"]}, {"copiedCheckItemCount", copied}}.dump()};
}

}  // namespace

std::optional<RestAnswer> answerAudits(RecordCollections& collections,
                                       const RecordedRequest& request,
                                       const std::vector<std::string>& segments) {
    if (segments.size() != 2) {
        return std::nullopt;
    }
    if (request.method == "GET" && segments[0] == "audit-check-item" && segments[1] == "due") {
        return auditDue(collections);
    }
    if (request.method == "GET" && segments[0] == "audit-check-entry" && segments[1] == "mine") {
        return auditMine(collections);
    }
    if (request.method == "POST" && segments[0] == "audit-category" &&
        segments[1] == "copy-category") {
        return auditCopy(collections, request.body);
    }
    return std::nullopt;
}
