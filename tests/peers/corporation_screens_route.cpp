/*
 * Reads and replaces the list of switched-off screens inside a corporation's record. The record is
 * looked up first, changed as a local copy and written back with one replace, so a refused body
 * leaves the stored record as it was.
 */
#include "peers/corporation_screens_route.h"

namespace {

RestAnswer screensAnswer(int status, const Json& body) {
    return {status, body.dump()};
}

bool isTextList(const Json& value) {
    if (!value.is_array()) {
        return false;
    }
    for (const Json& element : value) {
        if (!element.is_string()) {
            return false;
        }
    }
    return true;
}

}  // namespace

std::optional<RestAnswer> answerCorporationScreens(RecordCollections& collections,
                                                   const std::string& method,
                                                   const std::vector<std::string>& segments,
                                                   const std::string& body) {
    if (segments.size() != 3 || segments[0] != "corporation" || segments[2] != "screens") {
        return std::nullopt;
    }
    // The lookup comes before the method check, so an unknown corporation answers 404 even for a
    // method that would otherwise get 405.
    std::optional<Json> record = collections.find("/corporation", segments[1]);
    if (!record) {
        return screensAnswer(404, Json{{"message", "no such corporation"}});
    }
    if (method == "GET") {
        const auto it = record->find("disabledScreens");
        return screensAnswer(200, it != record->end() && it->is_array() ? *it : Json::array());
    }
    if (method == "PUT") {
        // With exceptions off, malformed text parses to a discarded value, which is no array and
        // so gets the same 400 as a list holding a number. An empty list passes.
        Json keys = Json::parse(body, nullptr, false);
        if (!isTextList(keys)) {
            return screensAnswer(400, Json{{"message", "expected a list of screen keys"}});
        }
        (*record)["disabledScreens"] = keys;
        collections.replace("/corporation", *record);
        return screensAnswer(200, keys);
    }
    return screensAnswer(405, Json{{"message", "method not allowed"}});
}
