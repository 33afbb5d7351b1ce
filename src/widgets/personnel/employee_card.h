#pragma once

#include "models/personnel/employee.h"
#include "widgets/records/record_card.h"

#include <QCoroTask>

#include <functional>

// What a card may offer for its employee; an action left empty is not offered.
struct EmployeeCardActions {
    std::function<QCoro::Task<>(Employee)> edit;
    std::function<QCoro::Task<>(Employee)> remove;
    // Runs while the termination dialog is open: the button stays busy.
    std::function<QCoro::Task<>(Employee)> terminate;
    std::function<void(Employee)> reanalyze;
};

// The list card of an employee: the pending tag, the person's name, the
// identity and terminal numbers, corporation and business by name, the
// employment dates and state, "Sil", "Güncelle" and "İşten Çıkar" (not for a
// passive employee), and the AI comment when the record has one.
class EmployeeCard : public RecordCard {
    Q_OBJECT

public:
    // The names of the employee's corporation and business in the session's
    // lists; none when not found or unnamed.
    EmployeeCard(const Employee& employee, const std::optional<QString>& corporationName,
                 const std::optional<QString>& businessName, const EmployeeCardActions& actions,
                 QWidget* parent = nullptr);

    static QString fullName(const Employee& employee);
};
