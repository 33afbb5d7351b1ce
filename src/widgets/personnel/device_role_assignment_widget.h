#pragma once

#include <QCoroTask>
#include <QWidget>

#include "models/personnel/employee_device_role.h"
#include "models/personnel/pdks_device.h"

#include <vector>

class EmployeeDeviceRoleController;
class PdksDeviceController;
class QVBoxLayout;

// "Cihaz Rolleri": one employee's roles on the business's terminals, with the
// dialog to add one and the question before removing one. It loads the roles
// and the business's terminals (their names and the dialog's choices) once,
// when made, whatever the terminal page shows.
class DeviceRoleAssignmentWidget : public QWidget {
    Q_OBJECT

public:
    // Finds its controllers in the registry.
    explicit DeviceRoleAssignmentWidget(QString employeeId, QWidget* parent = nullptr);
    DeviceRoleAssignmentWidget(QString employeeId, EmployeeDeviceRoleController& roles,
                               PdksDeviceController& devices, QWidget* parent = nullptr);

    // "?" without a terminal id; the loaded terminal's name, else the id.
    QString deviceName(const std::optional<QString>& deviceId) const;
    // The business's terminals have been read (or failed to).
    bool terminalsLoaded() const { return m_terminalsLoaded; }

    QCoro::Task<> showAddDialog();
    QCoro::Task<> confirmRemove(EmployeeDeviceRole role);

private:
    QCoro::Task<> loadTerminals();
    void rebuild();
    QWidget* buildRow(const EmployeeDeviceRole& role);

    QString m_employeeId;
    EmployeeDeviceRoleController& m_roles;
    PdksDeviceController& m_devices;
    std::vector<PdksDevice> m_terminals;
    bool m_terminalsLoaded = false;
    // "Ekle" was pressed before the terminals were read.
    bool m_addAsked = false;
    QVBoxLayout* m_body;
};
