#pragma once

#include "models/personnel/employee.h"
#include "widgets/alert_dialog.h"

#include <QCoroTask>
#include <QDate>

#include <optional>

class DateField;
class TextController;

// Asks for the day an employee leaves: "İşten Çıkış İşlemi" with the day
// (today at first) in a read-only field that opens the day picker, between
// the employee's hire date (1 January 2000 without one) and a year from now.
class EmployeeTerminationDialog : public AlertDialog {
    Q_OBJECT

public:
    explicit EmployeeTerminationDialog(const Employee& employee, QWidget* parent = nullptr);

    // The chosen day: now until one is picked, then its local midnight.
    DateTime chosen() const { return m_chosen; }
    DateField* dateField() const { return m_field; }

    // The picker's range for `employee`, as the dialog opens it.
    static QDate firstDay(const Employee& employee);
    static QDate lastDay();

    // The leaving day confirmed over `context`'s window; none when cancelled.
    static QCoro::Task<std::optional<DateTime>> ask(QWidget* context, Employee employee);

private:
    QCoro::Task<> pickDay();

    DateTime m_chosen;
    QDate m_firstDay;
    DateField* m_field;
    TextController* m_text;
};
