#pragma once

#include <QCoroTask>
#include <QString>

#include <optional>
#include <vector>

#include "models/personnel/employee_device_role.h"
#include "services/core/entity_service.h"

// The employees' roles on the business's terminals, kept in its encrypted
// "employee_device_roles" box and journaled as "EmployeeDeviceRole" while the
// server cannot be reached. Writes wait for the request's own limit, so
// nothing comes late; there is no grid and no update.
class EmployeeDeviceRoleService : public EntityService<EmployeeDeviceRole> {
public:
    EmployeeDeviceRoleService();

    // The server's roles of the employee (also boxed), or on any other status
    // or failure the boxed roles of that employee, passive ones included.
    QCoro::Task<std::vector<EmployeeDeviceRole>> byEmployee(QString employeeId);
    // POST to "/assign" after stamping updatedBy and updateTime: the server's
    // role (boxed); journaled and boxed when out of reach; ApiException for
    // another status. Nothing for a 200 whose body is not a role: delivered,
    // but unread, so it is neither journaled nor boxed.
    QCoro::Task<std::optional<EmployeeDeviceRole>> assign(EmployeeDeviceRole role);
    // The removed role; the boxed one, journaled, when out of reach; nothing
    // when the box did not hold it. ApiException for another status.
    QCoro::Task<std::optional<EmployeeDeviceRole>> revoke(QString id);

private:
    using EntityService::grid;
    using EntityService::post;
    using EntityService::put;
};
