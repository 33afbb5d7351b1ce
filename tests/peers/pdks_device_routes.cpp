/*
 * Answers the terminal and role requests from the shared record collections, with no state of its
 * own. A request is first matched by segment count, action and method; a path that does not match
 * gives nothing before any record is read, so the caller can try elsewhere. Then the terminal is
 * looked up, and after it the user, each with its own 404. Only a change to a user, the removal of
 * one or the assignment of a role writes to the collections.
 */
#include "peers/pdks_device_routes.h"

namespace {

const std::string kUsers = "/pdks-device-user";
const std::string kRoles = "/employee-device-role";

RestAnswer deviceJson(int status, const Json& body) {
    return {status, body.dump()};
}

RestAnswer deviceMessage(int status, const std::string& message) {
    return deviceJson(status, Json{{"message", message}});
}

// Returns copies of the matching records, so a caller may change one without touching the
// collection until it is replaced there.
std::vector<Json> usersOf(const RecordCollections& collections, const std::string& deviceId) {
    std::vector<Json> users;
    for (const Json& user : collections.all(kUsers)) {
        if (user.value("deviceId", "") == deviceId) {
            users.push_back(user);
        }
    }
    return users;
}

// The number from the path is compared as text with the stored integer: "7" finds userId 7, "07"
// does not. The type check comes first, so a record with a missing or textual userId is passed
// over instead of failing in the conversion. The first match wins.
std::optional<Json> userOf(const RecordCollections& collections, const std::string& deviceId,
                           const std::string& number) {
    for (const Json& user : usersOf(collections, deviceId)) {
        if (user.contains("userId") && user["userId"].is_number_integer() &&
            std::to_string(user["userId"].get<int64_t>()) == number) {
            return user;
        }
    }
    return std::nullopt;
}

Json statusOf(const Json& device, const std::vector<Json>& users) {
    int managers = 0;
    for (const Json& user : users) {
        managers += user.value("userPrivilege", "") == "MANAGER" ? 1 : 0;
    }
    // Three users of whom one is a MANAGER give total 3, user_count 2, manager_count 1 and a log
    // count of 126. The time is fixed, so equal records give equal answers.
    const int total = static_cast<int>(users.size());
    return Json{{"fk_name", device.value("deviceName", "")},
                {"fk_time", "2026-01-05 09:30:00"},
                {"fk_info",
                 {{"total_user_count", total},
                  {"user_count", total - managers},
                  {"manager_count", managers},
                  {"fp_count", total},
                  {"face_count", 0},
                  {"password_count", 0},
                  {"idcard_count", total},
                  {"total_log_count", 42 * total},
                  {"firmware", "Ver 6.60"}}}};
}

// Works on its own copy and writes it back only after the body has passed its check, so a 400
// leaves the stored record as it was. The last branch takes any other action as a rename and
// accepts any body, which relies on the caller letting through only enable, privilege and name.
RestAnswer changeUser(RecordCollections& collections, Json user, const std::string& action,
                      const std::string& body) {
    if (action == "enable") {
        if (body != "ON" && body != "OFF") {
            return deviceMessage(400, "ON veya OFF bekleniyor.");
        }
        user["enabled"] = body == "ON";
    } else if (action == "privilege") {
        if (body != "USER" && body != "MANAGER") {
            return deviceMessage(400, "USER veya MANAGER bekleniyor.");
        }
        user["userPrivilege"] = body;
    } else {
        user["userName"] = body;
    }
    collections.replace(kUsers, user);
    return deviceJson(200, user);
}

std::optional<RestAnswer> answerRoles(RecordCollections& collections,
                                      const RecordedRequest& request,
                                      const std::vector<std::string>& segments) {
    if (segments.size() == 3 && segments[1] == "by-employee" && request.method == "GET") {
        Json roles = Json::array();
        for (const Json& role : collections.all(kRoles)) {
            if (role.value("employeeId", "") == segments[2]) {
                roles.push_back(role);
            }
        }
        return deviceJson(200, roles);
    }
    if (segments.size() == 2 && segments[1] == "assign" && request.method == "POST") {
        // With exceptions switched off, malformed text parses to a value that is not an object, so
        // broken JSON and a bare array or number both end in the 400.
        Json role = Json::parse(request.body, nullptr, false);
        if (!role.is_object()) {
            return deviceMessage(400, "Geçersiz rol.");
        }
        return deviceJson(200, collections.save(kRoles, std::move(role)));
    }
    return std::nullopt;
}

}  // namespace

std::optional<RestAnswer> answerPdksDevices(RecordCollections& collections,
                                            const RecordedRequest& request,
                                            const std::vector<std::string>& segments) {
    if (!segments.empty() && segments[0] == "employee-device-role") {
        return answerRoles(collections, request, segments);
    }
    if (segments.size() < 3 || segments[0] != "pdks-device") {
        return std::nullopt;
    }
    const std::string& method = request.method;
    const std::string& action = segments[2];
    const bool users = action == "users";
    // Three segments name an action on the terminal, while four or five are valid only under
    // users: DELETE on ".../users/7" has four, PUT on ".../users/7/name" has five. A wrong method
    // therefore gives nothing, even for an unknown terminal.
    const bool known =
        segments.size() == 3
            ? (action == "status" && method == "GET") || (action == "logs" && method == "DELETE") ||
                  ((action == "restart" || action == "collect" || action == "ai-reanalyze") &&
                   method == "POST") ||
                  (action == "time" && method == "PUT") || (users && method == "GET")
            : users && ((segments.size() == 4 && method == "DELETE") ||
                        (segments.size() == 5 && method == "PUT" &&
                         (segments[4] == "enable" || segments[4] == "privilege" ||
                          segments[4] == "name")));
    if (!known) {
        return std::nullopt;
    }
    const std::optional<Json> device = collections.find("/pdks-device", segments[1]);
    if (!device) {
        return deviceMessage(404, "Cihaz bulunamadı.");
    }
    if (action == "status") {
        return deviceJson(200, statusOf(*device, usersOf(collections, segments[1])));
    }
    if (action == "ai-reanalyze") {
        return deviceJson(202, Json::object());
    }
    // What is left here is logs, restart, collect and time; they are acknowledged without changing
    // a record.
    if (!users) {
        return deviceJson(200, Json{{"success", true}});
    }
    if (segments.size() == 3) {
        return deviceJson(200, usersOf(collections, segments[1]));
    }
    std::optional<Json> user = userOf(collections, segments[1], segments[3]);
    if (!user) {
        return deviceMessage(404, "Kullanıcı bulunamadı.");
    }
    if (segments.size() == 4) {
        // The path carries the userId, but removal goes by the record's own id, hence the lookup
        // before it.
        collections.remove(kUsers, user->value("id", ""));
        return deviceJson(200, Json{{"success", true}});
    }
    return changeUser(collections, std::move(*user), segments[4], request.body);
}
