#pragma once

#include <QCoroTask>
#include <QString>

#include <cstdint>

#include "models/personnel/employee_device_role.h"
#include "services/personnel/employee_device_role_service.h"
#include "util/observable.h"
#include "util/scoped_state.h"

class QWidget;

// The roles of the employee whose section loaded last, and whether one of the
// operations runs. Messages show over the calling section while it is there.
class EmployeeDeviceRoleController : public ScopedState {
public:
    // Finds the service in the registry.
    EmployeeDeviceRoleController();
    explicit EmployeeDeviceRoleController(EmployeeDeviceRoleService& service);

    RxList<EmployeeDeviceRole> roles;
    Rx<bool> isLoading{false};

    // Overlapping loads may end in any order: the list shows the employee
    // asked for last.
    QCoro::Task<> loadByEmployee(QWidget* context, QString employeeId);
    // A role of the selected corporation and business. A server answer the
    // client can't read saves nothing locally: the employee's roles are read
    // again instead, and the result is false.
    QCoro::Task<bool> assign(QWidget* context, EmployeeDeviceRole role);
    // False, without a message, when there was nothing to remove.
    QCoro::Task<bool> revoke(QWidget* context, QString id);

protected:
    void dropScopedState() override;

private:
    // Sets the loading flag while at least one operation runs.
    class Running;

    EmployeeDeviceRoleService& m_service;
    uint64_t m_loadGeneration = 0;
    int m_running = 0;
};
