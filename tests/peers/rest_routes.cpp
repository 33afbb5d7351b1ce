/*
 * Maps a method and path onto the operations of RecordCollections. The path is read in two ways,
 * as a collection in whole or as a parent collection plus a record id, and what the collections
 * already hold decides between them. The order of the checks in answerRest therefore matters.
 */
#include "peers/rest_routes.h"

#include "util/grid/grid_error.h"
#include "util/grid/grid_evaluator.h"

namespace {

RestAnswer json(int status, const Json& body) {
    return {status, body.dump()};
}

RestAnswer failure(int status, const std::string& message) {
    return json(status, Json{{"message", message}});
}

RestAnswer grid(RecordCollections& collections, const std::string& collection,
                const std::string& body) {
    // Parsing and evaluation share one try, so a malformed query and a failing filter both answer
    // 400 with the exception's text.
    try {
        const RequestGrid query = RequestGrid::fromJson(Json::parse(body));
        // As the server does, a nested record is matched by its id ({"id": x}).
        const GridOptions options{.compareObjectsById = true};
        return json(200, Json(GridEvaluator::applyOfflineFilters(collections.all(collection),
                                                                 query, options)));
    } catch (const std::exception& e) {
        return failure(400, e.what());
    }
}

std::optional<Json> objectBody(const std::string& body) {
    // Bad syntax gives a discarded value instead of an exception; that is no object either, so it
    // ends as nothing just like an array or a number.
    Json parsed = Json::parse(body, nullptr, false);
    if (!parsed.is_object()) {
        return std::nullopt;
    }
    return parsed;
}

}  // namespace

RestAnswer answerRest(RecordCollections& collections, const std::string& method,
                      const std::vector<std::string>& segments, const std::string& body) {
    if (segments.empty()) {
        return failure(404, "no such resource");
    }
    const std::string whole = joinPath(segments, segments.size());
    const std::string parent = joinPath(segments, segments.size() - 1);
    const std::string& last = segments.back();

    // Must precede the plain POST, which would store the query as a record.
    if (method == "POST" && last == "grid" && segments.size() > 1) {
        return grid(collections, parent, body);
    }
    // The whole path goes first: a collection seeded at "/a/b" hides a record "b" of "/a".
    if (method == "GET" && collections.has(whole)) {
        return json(200, Json(collections.all(whole)));
    }
    if (method == "GET" && collections.has(parent)) {
        const auto record = collections.find(parent, last);
        return record ? json(200, *record) : failure(404, "");
    }
    // The collection need not exist yet, as save creates it.
    if (method == "POST") {
        auto record = objectBody(body);
        return record ? json(200, collections.save(whole, std::move(*record)))
                      : failure(400, "the body must be a JSON object");
    }
    if (method == "PUT") {
        auto record = objectBody(body);
        if (!record) {
            return failure(400, "the body must be a JSON object");
        }
        // Same precedence as for GET. The id in the path then overrides the one in the body. If
        // neither path is a collection, replace finds nothing and the answer is 404.
        const bool idInPath = !collections.has(whole) && collections.has(parent);
        if (idInPath) {
            (*record)["id"] = last;
        }
        const auto replaced = collections.replace(idInPath ? parent : whole, std::move(*record));
        return replaced ? json(200, *replaced) : failure(404, "");
    }
    if (method == "DELETE") {
        const auto removed = collections.remove(parent, last);
        return removed ? json(200, *removed) : failure(404, "");
    }
    return failure(404, "no such resource");
}
