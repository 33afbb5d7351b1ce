/*
 * Answers the extra actions on one stored employee: linking or unlinking a user account, ending
 * the employment and asking for a new analysis. answerPersonnel settles path and method first and
 * loads the employee second, so a request it does not know yields nothing, while a known action on
 * a missing employee yields 404. The handlers change a copy of the record, which reaches the
 * collections only through replace.
 */
#include "peers/personnel_routes.h"

#include <regex>

namespace {

RestAnswer personnelJson(int status, const Json& body) {
    return {status, body.dump()};
}

RestAnswer personnelMessage(int status, const std::string& message) {
    return personnelJson(status, Json{{"message", message}});
}

std::optional<Json> userNamed(const RecordCollections& collections, const std::string& username) {
    for (const Json& user : collections.all("/users")) {
        if (user.value("username", "") == username) {
            return user;
        }
    }
    return std::nullopt;
}

RestAnswer linkAccount(RecordCollections& collections, Json employee, const std::string& body) {
    Json request;
    try {
        request = Json::parse(body);
    } catch (const std::exception&) {
        return personnelMessage(400, "Geçersiz istek.");
    }
    // The tests come before the read because get throws on a value that is not text. Any other
    // body goes on with an empty user name.
    const std::string username =
        request.is_object() && request.contains("username") && request["username"].is_string()
            ? request["username"].get<std::string>()
            : std::string();
    const std::optional<Json> user = userNamed(collections, username);
    // A user record without "passive" counts as active.
    if (!user || user->value("passive", false)) {
        return personnelMessage(400, "Kullanıcı bulunamadı veya etkin değil.");
    }
    employee["keycloakUserId"] = user->value("id", "");
    collections.replace("/employee", employee);
    return personnelJson(200,
                         Json{{"keycloakUserId", user->value("id", "")}, {"username", username}});
}

}  // namespace

std::optional<RestAnswer> answerPersonnel(RecordCollections& collections,
                                          const RecordedRequest& request,
                                          const std::vector<std::string>& segments) {
    if (segments.size() != 3 || segments[0] != "employee") {
        return std::nullopt;
    }
    const std::string& method = request.method;
    const std::string& action = segments[2];
    // Checked before the employee is looked up, so a GET on "keycloak-user" gives nothing instead
    // of a 404.
    const bool known = (action == "keycloak-user" && (method == "PUT" || method == "DELETE")) ||
                       ((action == "terminate" || action == "ai-reanalyze") && method == "POST");
    if (!known) {
        return std::nullopt;
    }
    std::optional<Json> employee = collections.find("/employee", segments[1]);
    if (!employee) {
        return personnelMessage(404, "Personel bulunamadı.");
    }
    if (action == "keycloak-user") {
        if (method == "PUT") {
            return linkAccount(collections, std::move(*employee), request.body);
        }
        // Erasing an absent key does nothing, so unlinking twice answers 204 both times.
        employee->erase("keycloakUserId");
        collections.replace("/employee", *employee);
        return RestAnswer{204, ""};
    }
    if (action == "terminate") {
        const std::string date = request.queryParameter("terminationDate").value_or("");
        static const std::regex kDay("[0-9]{4}-[0-9]{2}-[0-9]{2}");
        // regex_match must cover the whole text: a one-digit month or an appended time is refused,
        // and so is the empty text of a missing parameter.
        if (!std::regex_match(date, kDay)) {
            return personnelMessage(400, "Geçersiz çıkış tarihi.");
        }
        (*employee)["terminationDate"] = date + "T00:00:00.000";
        (*employee)["passive"] = true;
        collections.replace("/employee", *employee);
        return personnelJson(200, *employee);
    }
    // Only "ai-reanalyze" gets this far; it leaves the record as it was.
    return personnelJson(202, Json::object());
}
