#pragma once

#include <QString>

#include <optional>

class EmployeeController;
class QComboBox;
struct Employee;

namespace AuditEmployeeChoice {

// First and last name with a space, trimmed; a missing part counts as empty.
QString nameOf(const Employee& employee);
// Fills `box` with the employees of the list (their ids as the data), after
// `firstEntry` when given, and selects the one with `selectedId` (none, or
// the first entry, when not found).
void fill(QComboBox* box, const EmployeeController& employees,
          const std::optional<QString>& selectedId,
          const std::optional<QString>& firstEntry = std::nullopt);
// The chosen employee's id; none for no choice or the first entry.
std::optional<QString> chosenId(const QComboBox* box);

}  // namespace AuditEmployeeChoice
