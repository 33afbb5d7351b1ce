#pragma once

#include <QCoroTask>
#include <QString>

#include "controllers/core/record_controller.h"
#include "models/personnel/employee.h"
#include "services/personnel/employee_service.h"

// The state of the employee page, also read by other screens' employee
// pickers: the selected business's first 100 active employees by first name,
// and the page's calls, each a thin step over EmployeeService that raises
// what the service raises.
class EmployeeController : public RecordController<Employee> {
public:
    // Finds the service in the registry.
    EmployeeController();
    explicit EmployeeController(EmployeeService& service);

    EmployeeService& employeeService() const { return m_employees; }
    const RxList<Employee>& employees() const { return records; }

    // Sets the session's corporation and business on the record (none when
    // none is selected), whatever it held, then saves it as an active one.
    QCoro::Task<std::optional<Employee>> saveRecord(Employee employee);

    QCoro::Task<Json> linkKeycloakUser(QString id, QString username);
    QCoro::Task<> unlinkKeycloakUser(QString id);
    // Loading while it runs; the flag is cleared before an error passes on.
    QCoro::Task<bool> terminateEmployee(QString id, DateTime date);
    QCoro::Task<> reanalyze(QString id);

    // The list's request: active employees of the selected business (every
    // business's when none is selected), by first name.
    RequestGrid listRequest() const override;

private:
    EmployeeService& m_employees;
};
