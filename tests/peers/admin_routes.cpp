/*
 * Plays the administration endpoints on top of the record collections shared with the other
 * routes. The path, and mostly the method, picks the branch; no value means that the request is
 * not one of these, and paths under notifications go on to a second dispatcher. Answers are
 * computed from the stored records, and the only state changed here is the set of user ids allowed
 * to send, guarded by the mutex. Triggers, backfills and sends report a result without doing any
 * work.
 */
#include "peers/admin_routes.h"

#include <algorithm>
#include <cctype>

namespace {

RestAnswer adminJson(int status, const Json& body) {
    return {status, body.dump()};
}

std::string adminLower(std::string text) {
    // The parameter is an unsigned char because std::tolower is undefined for negative values,
    // which the bytes of Turkish letters can be as plain char.
    std::transform(text.begin(), text.end(), text.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return text;
}

// The user as the notification endpoints show one.
Json adminRecipient(const Json& user) {
    Json shown = Json::object();
    shown["id"] = user.value("id", "");
    // Without a stored full name it is joined from first and last name. If both are missing,
    // exactly one space is left, and the name is then omitted.
    const std::string fullName =
        user.value("fullName", user.value("firstName", "") + " " + user.value("lastName", ""));
    if (fullName != " ") {
        shown["fullName"] = fullName;
    }
    for (const char* key : {"username", "email"}) {
        if (user.contains(key)) {
            shown[key] = user[key];
        }
    }
    return shown;
}

}  // namespace

std::optional<RestAnswer> AdminRoutes::answer(const RecordedRequest& request,
                                              const std::vector<std::string>& segments) {
    const std::string& method = request.method;
    const size_t n = segments.size();
    if (n == 3 && segments[0] == "maintenance-task" && segments[2] == "trigger" &&
        method == "POST") {
        // Only the task's existence is checked; the 202 starts nothing and writes no log.
        return m_collections.find("/maintenance-task", segments[1])
                   ? adminJson(202, Json::object())
                   : adminJson(404, Json{{"message", "Görev bulunamadı."}});
    }
    if (n == 3 && segments[0] == "maintenance-log" && segments[1] == "by-task" && method == "GET") {
        Json logs = Json::array();
        for (const Json& log : m_collections.all("/maintenance-log")) {
            // A log without a task id reads as "" and so matches no real id.
            if (log.value("taskId", "") == segments[2]) {
                logs.push_back(log);
            }
        }
        return adminJson(200, logs);
    }
    if (n == 3 && segments[0] == "internal" && segments[1] == "keycloak-backfill" &&
        method == "POST") {
        // Any last segment other than "corporations" counts the businesses.
        const std::string collection = segments[2] == "corporations" ? "/corporation" : "/business";
        const auto known = static_cast<int64_t>(m_collections.all(collection).size());
        // Every known record is reported as skipped: with 7 corporations the answer is created 0,
        // skipped 7, failed 0.
        return adminJson(200, Json{{"created", 0}, {"skipped", known}, {"failed", 0}});
    }
    // Granting twice or revoking a right that was never granted also answers 200, since the set
    // ignores both. The id is not looked up among the users.
    if (n == 3 && segments[0] == "users" && segments[2] == "notification-sender") {
        if (method != "POST" && method != "DELETE") {
            return std::nullopt;
        }
        std::lock_guard lock(m_mutex);
        if (method == "POST") {
            m_senders.insert(segments[1]);
        } else {
            m_senders.erase(segments[1]);
        }
        return adminJson(200, Json::object());
    }
    // The check for two segments is what lets notifications() read segments[1].
    if (n >= 2 && segments[0] == "notifications") {
        return notifications(request, segments);
    }
    return std::nullopt;
}

std::optional<RestAnswer> AdminRoutes::notifications(const RecordedRequest& request,
                                                     const std::vector<std::string>& segments) {
    const std::string& what = segments[1];
    // Without a search parameter the text is empty, and an empty text is found in every string, so
    // all records with at least one searchable text are listed.
    const std::string text = request.queryParameter("search").value_or("");
    if (request.method == "GET" && what == "status") {
        return adminJson(200, Json{{"fcmConfigured", false}});
    }
    if (request.method == "GET" && what == "senders") {
        Json list = Json::array();
        std::lock_guard lock(m_mutex);
        // The list is built from the user records, so it follows their order, and a granted id
        // without a record does not show up.
        for (const Json& user : users()) {
            if (m_senders.count(user.value("id", "")) > 0) {
                list.push_back(adminRecipient(user));
            }
        }
        return adminJson(200, list);
    }
    if (request.method == "GET" && what == "recipients") {
        return search("/users", text, {"fullName", "username", "email"});
    }
    if (request.method == "GET" && what == "groups") {
        return search("/groups", text, {"label", "name", "path"});
    }
    if (request.method == "POST" && what == "send") {
        return send(request.body);
    }
    if (request.method == "POST" && what == "setup") {
        return adminJson(200, Json{{"errors", Json::array()}});
    }
    return std::nullopt;
}

std::vector<Json> AdminRoutes::users() const {
    return m_collections.all("/users");
}

RestAnswer AdminRoutes::search(const std::string& collection, const std::string& text,
                               const std::vector<const char*>& keys) const {
    const std::string wanted = adminLower(text);
    Json found = Json::array();
    for (const Json& record : m_collections.all(collection)) {
        // Users are matched in the form in which they are shown, so a name joined from first and
        // last name can be found too.
        const Json shown = collection == "/users" ? adminRecipient(record) : record;
        // One matching key is enough. The kind is tested before the text is taken, because
        // get<std::string>() throws on anything else.
        const bool matches = std::any_of(keys.begin(), keys.end(), [&](const char* key) {
            return shown.contains(key) && shown[key].is_string() &&
                   adminLower(shown[key].get<std::string>()).find(wanted) != std::string::npos;
        });
        if (matches) {
            found.push_back(shown);
        }
    }
    return adminJson(200, found);
}

RestAnswer AdminRoutes::send(const std::string& body) const {
    // With exceptions turned off, a malformed body gives a discarded value, which is not an object
    // and so ends in the 400 below.
    const Json draft = Json::parse(body, nullptr, false);
    if (!draft.is_object() || !draft.contains("title") || !draft.contains("body")) {
        return adminJson(400, Json{{"message", "Başlık ve mesaj zorunlu"}});
    }
    const std::string target = draft.value("target", "");
    // All users are the starting point, and they remain the count for a target that is neither
    // USERS nor GROUPS.
    size_t reached = users().size();
    if (target == "USERS" && draft["userIds"].is_array()) {
        reached = draft["userIds"].size();
    } else if (target == "GROUPS" && draft["groupIds"].is_array()) {
        // Each group counts as two users without looking up its members, so three groups reach 6.
        reached = 2 * draft["groupIds"].size();
    }
    const auto count = static_cast<int64_t>(reached);
    // Everyone targeted counts as reached over "wsDelivered", while the fcm counts stay 0, in line
    // with "fcmConfigured" being false in the status answer.
    return adminJson(200, Json{{"targetedUsers", count},
                               {"usersWithToken", 0},
                               {"fcmSent", 0},
                               {"fcmFailed", 0},
                               {"invalidTokensRemoved", 0},
                               {"wsDelivered", count}});
}

// Has the same effect as the POST to notification-sender, so a test can start with a sender
// already in place.
void AdminRoutes::grantSender(const std::string& userId) {
    std::lock_guard lock(m_mutex);
    m_senders.insert(userId);
}
