/*
 * Wraps the generic REST answers for two collections so that passwords go in but do not come back
 * out with the records. A write has its body completed before answerRest stores it, and whatever
 * answerRest returns is stripped of "password" afterwards. Reading the password itself is handled
 * earlier, straight from the collections, since the stripping would remove it.
 */
#include "peers/project_routes.h"

#include "peers/path_segments.h"

namespace {

bool projectSecretCollection(const std::string& segment) {
    return segment == "project-environment" || segment == "project-dependency";
}

// An absent password and one that is not text both read as empty, which the callers take as
// "none".
std::string projectPassword(const Json& record) {
    const auto found = record.find("password");
    return found != record.end() && found->is_string() ? found->get<std::string>()
                                                        : std::string();
}

Json projectWithoutPassword(Json body) {
    if (body.is_object()) {
        body.erase("password");
    } else if (body.is_array()) {
        for (Json& row : body) {
            if (row.is_object()) {
                row.erase("password");
            }
        }
    }
    return body;
}

// This parse gives a discarded value instead of throwing, so a body that is not JSON passes
// through unchanged.
RestAnswer projectStripped(RestAnswer answer) {
    const Json body = Json::parse(answer.body, nullptr, false);
    if (!body.is_discarded()) {
        answer.body = projectWithoutPassword(body).dump();
    }
    return answer;
}

}  // namespace

std::optional<RestAnswer> answerProjects(RecordCollections& collections,
                                         const RecordedRequest& request,
                                         const std::vector<std::string>& segments) {
    if (segments.empty() || !projectSecretCollection(segments.front())) {
        return std::nullopt;
    }
    const std::string collection = "/" + segments.front();
    if (request.method == "GET" && segments.size() == 3 && segments[2] == "password") {
        const std::optional<Json> record = collections.find(collection, segments[1]);
        if (!record) {
            return RestAnswer{404, Json{{"message", "Kayıt bulunamadı."}}.dump()};
        }
        const std::string stored = projectPassword(*record);
        return RestAnswer{200, Json{{"password", stored.empty() ? Json() : Json(stored)}}.dump()};
    }
    std::string body = request.body;
    // A POST to "grid" carries a query, not a record, and must reach answerRest untouched.
    const bool writes = (request.method == "POST" || request.method == "PUT") &&
                        segments.back() != "grid";
    if (writes) {
        Json record = Json::parse(body, nullptr, false);
        if (record.is_object()) {
            // A PUT replaces the whole record, so the stored password has to be copied in or it
            // would be lost.
            if (projectPassword(record).empty() && request.method == "PUT") {
                // The id comes from the path when there is one, else from the record.
                const std::string id = segments.size() > 1 ? segments[1]
                                                           : record.value("id", std::string());
                if (const std::optional<Json> old = collections.find(collection, id)) {
                    record["password"] = projectPassword(*old);
                }
            }
            // The copied password may be empty too; erasing it keeps an empty text from being
            // stored.
            if (projectPassword(record).empty()) {
                record.erase("password");
            }
            // Overwrites whatever the request said about it.
            record["hasPassword"] = !projectPassword(record).empty();
            body = record.dump();
        }
    }
    // A body that is not a JSON object arrives here as sent, and answerRest refuses such a write
    // with 400.
    return projectStripped(answerRest(collections, request.method, segments, body));
}
