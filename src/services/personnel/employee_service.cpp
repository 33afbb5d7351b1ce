/*
 * Sends the employee actions that lie outside the plain record calls, each to a path below the
 * employee's own record. Linking, unlinking and reanalysing only judge the status and pass
 * failures on. Termination also has a local side: it ends the boxed copy after a 200 and, without
 * an answer, queues that same copy as an update.
 */
#include "services/personnel/employee_service.h"

#include "util/http/api_exception.h"
#include "util/http/api_path.h"
#include "models/core/local_command.h"

EmployeeService::EmployeeService()
    : EntityService({.path = QStringLiteral("/employee"),
                     .boxName = QStringLiteral("employees"),
                     .scope = BoxScope::Business,
                     .entityType = QStringLiteral("Employee"),
                     .stampsCreates = true,
                     .deletePlan = DeletePlanName::KnownRecord}) {}

// Converted to local time first because the day can differ: 22:30 UTC on 4 March is already 5
// March at UTC+3 and gives "2024-03-05" there.
QString EmployeeService::terminationDay(const DateTime& date) {
    return date.toLocal().dayText();
}

QString EmployeeService::actionPath(const QString& id, const char* action) const {
    return recordPath(id) + u'/' + QLatin1String(action);
}

QCoro::Task<Json> EmployeeService::linkKeycloakUser(QString id, QString username) {
    Json body = Json::object();
    body["username"] = username.toStdString();
    const HResponse answer = co_await request("PUT", actionPath(id, "keycloak-user"), body);
    if (answer.statusCode != 200) {
        throw apiExceptionFromResponse(answer);
    }
    Json linked = answer.json();
    co_return linked;
}

QCoro::Task<> EmployeeService::unlinkKeycloakUser(QString id) {
    const HResponse answer = co_await request("DELETE", actionPath(id, "keycloak-user"));
    if (answer.statusCode != 200 && answer.statusCode != 204) {
        throw apiExceptionFromResponse(answer);
    }
}

QCoro::Task<> EmployeeService::reanalyze(QString id) {
    const HResponse answer = co_await request("POST", actionPath(id, "ai-reanalyze"));
    if (answer.statusCode != 200 && answer.statusCode != 202) {
        throw apiExceptionFromResponse(answer);
    }
}

// Reads the box when called, which terminate does after its request, so changes boxed while the
// request was waiting are kept in the copy. It stores nothing itself; journaling and boxing are
// left to terminate.
std::optional<Json> EmployeeService::terminatedCopy(const RecordBox& box, const QString& id,
                                                    const DateTime& date) {
    const std::optional<Json> boxed = box.get(id);
    if (!boxed) {
        return std::nullopt;
    }
    Employee employee = Employee::fromJson(*boxed);
    employee.terminationDate = date;
    employee.passive = true;
    stampAuthor(employee);
    return employee.toJson();
}

QCoro::Task<bool> EmployeeService::terminate(QString id, DateTime date) {
    // Taken before the request: the selected business may change meanwhile.
    const RecordBox box = recordBox();
    const QString journalName = journalBoxName();
    const QString path = ApiPath(actionPath(id, "terminate"))
                             .query(QStringLiteral("terminationDate"), terminationDay(date))
                             .toString();
    std::optional<HResponse> answer;
    try {
        answer = co_await request("POST", path);
    } catch (const std::exception&) {
        // Out of reach: ended on the boxed copy below, sent later as an update.
    }
    // Any status other than 200 is the server's refusal, raised before the box or the journal is
    // touched. Only a request without an answer goes on to the offline path.
    if (answer && answer->statusCode != 200) {
        throw apiExceptionFromResponse(*answer);
    }
    const std::optional<Json> copy = terminatedCopy(box, id, date);
    // After a 200 a missing copy is no failure, since the server has ended the employment. Without
    // an answer there would be nothing to journal, so the caller is told that nothing happened.
    if (!answer && !copy) {
        co_return false;
    }
    if (copy) {
        // Journaled before the box shows it: a copy shown as ended always has
        // its command waiting.
        if (!answer) {
            journal(*copy, QLatin1String(LocalCommand::kUpdate), journalName);
        }
        box.put(*copy);
    }
    co_return true;
}
