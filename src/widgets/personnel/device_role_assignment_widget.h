#pragma once

#include <QCoroTask>
#include <QWidget>

#include "models/personnel/employee_device_role.h"

class EmployeeDeviceRoleController;
class PdksDeviceController;
class QVBoxLayout;

// "Cihaz Rolleri": one employee's roles on the business's terminals, with the
// dialog to add one and the question before removing one. It loads the roles
// once, when made; the terminals' names come from the terminal list as the
// terminal page left it.
class DeviceRoleAssignmentWidget : public QWidget {
    Q_OBJECT

public:
    // Finds its controllers in the registry.
    explicit DeviceRoleAssignmentWidget(QString employeeId, QWidget* parent = nullptr);
    DeviceRoleAssignmentWidget(QString employeeId, EmployeeDeviceRoleController& roles,
                               PdksDeviceController& devices, QWidget* parent = nullptr);

    // "?" without a terminal id; the listed terminal's name, else the id.
    QString deviceName(const std::optional<QString>& deviceId) const;

    QCoro::Task<> showAddDialog();
    QCoro::Task<> confirmRemove(EmployeeDeviceRole role);

private:
    void rebuild();
    QWidget* buildRow(const EmployeeDeviceRole& role);

    QString m_employeeId;
    EmployeeDeviceRoleController& m_roles;
    PdksDeviceController& m_devices;
    QVBoxLayout* m_body;
};
