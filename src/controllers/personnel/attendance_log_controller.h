#pragma once

#include <QCoroTask>

#include "controllers/core/record_controller.h"
#include "models/personnel/attendance_log.h"
#include "models/personnel/employee.h"
#include "services/personnel/attendance_log_service.h"
#include "services/personnel/employee_service.h"

// The state of the punch page: the selected business's latest 100 active
// punches, newest first, and its active employees for the cards and the
// manual punch form.
class AttendanceLogController : public RecordController<AttendanceLog> {
public:
    // Finds both services in the registry.
    AttendanceLogController();
    AttendanceLogController(AttendanceLogService& punchService, EmployeeService& employeeService);

    RxList<Employee> employees;

    // The business's first 500 active employees by first name; a failure
    // keeps the list as it was.
    QCoro::Task<> loadEmployees();

    // A manual punch: active, from "MANUAL", of the selected corporation and
    // business (none when none is selected), whatever the record held.
    QCoro::Task<std::optional<AttendanceLog>> saveRecord(AttendanceLog punch) override;

    RequestGrid listRequest() const override;

protected:
    void dropOwnState() override;

private:
    EmployeeService& m_employees;
};
