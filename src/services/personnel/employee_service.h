#pragma once

#include <QCoroTask>
#include <QString>

#include "models/personnel/employee.h"
#include "services/core/entity_service.h"
#include "util/date_time.h"
#include "util/json.h"

// The business's employees, kept in its encrypted "employees" box and
// journaled as "Employee" while the server cannot be reached. Besides the
// family's calls it links and unlinks an employee's sign-in account, ends an
// employment and asks the server to analyse an employee again; of these only
// the termination works offline. Creates are stamped as updates are.
class EmployeeService : public EntityService<Employee> {
public:
    EmployeeService();

    // PUT {"username": ...} to the employee's account link; the server's
    // answer (it names the linked "keycloakUserId" and "username").
    // ApiException for another status than 200; network failures pass on.
    QCoro::Task<Json> linkKeycloakUser(QString id, QString username);
    // 200 or 204; ApiException otherwise, network failures pass on.
    QCoro::Task<> unlinkKeycloakUser(QString id);
    // Ends the employment on `date` (sent as its local calendar day). On 200
    // the boxed copy, when there is one, turns passive with that date: true.
    // ApiException for another status. Out of reach, the boxed copy is ended
    // the same way and journaled as an update: true; false (nothing journaled)
    // when the box does not hold the employee.
    QCoro::Task<bool> terminate(QString id, DateTime date);
    // 200 or 202; ApiException otherwise, network failures pass on.
    QCoro::Task<> reanalyze(QString id);

    // "2024-03-05": the local calendar day of `date`.
    static QString terminationDay(const DateTime& date);

private:
    QString actionPath(const QString& id, const char* action) const;
    // The boxed copy of the employee, passive from `date` and stamped; none
    // when the box does not hold it.
    static std::optional<Json> terminatedCopy(const RecordBox& box, const QString& id,
                                              const DateTime& date);
};
