/*
 * Turns the controller's employee list into combo box entries that carry the employee id as item
 * data, and reads the chosen id back from that data, so a caller never has to map an index to an
 * employee.
 */
#include "widgets/audits/audit_employee_choice.h"

#include <QComboBox>
#include <QSignalBlocker>

#include "controllers/personnel/employee_controller.h"

QString AuditEmployeeChoice::nameOf(const Employee& employee) {
    const QString name =
        employee.firstName.value_or(QString()) + u' ' + employee.lastName.value_or(QString());
    return name.trimmed();
}

void AuditEmployeeChoice::fill(QComboBox* box, const EmployeeController& employees,
                               const std::optional<QString>& selectedId,
                               const std::optional<QString>& firstEntry) {
    // Clearing and refilling would otherwise emit index changes; listeners hear nothing of the
    // final selection either.
    const QSignalBlocker quiet(box);
    box->clear();
    if (firstEntry) {
        box->addItem(*firstEntry, QVariant());
    }
    int selected = firstEntry ? 0 : -1;
    for (const Employee& employee : employees.employees().items()) {
        if (!employee.id) {
            continue;
        }
        if (selectedId && employee.id == selectedId) {
            // The count before the add is the index this entry is about to get: with a first entry
            // present, the first employee gets 1.
            selected = box->count();
        }
        box->addItem(nameOf(employee), *employee.id);
    }
    box->setCurrentIndex(selected);
}

std::optional<QString> AuditEmployeeChoice::chosenId(const QComboBox* box) {
    const QVariant data = box->currentData();
    if (box->currentIndex() < 0 || !data.isValid()) {
        return std::nullopt;
    }
    return data.toString();
}
