// Amounts of daily targets as their fields show and read them.
#pragma once

#include <QString>

#include <optional>

namespace TargetAmountText {

// The shortest text that reads back to the value, with at least one decimal
// ("1500.0", "1234.5"); "0" when there is none.
QString shown(const std::optional<double>& amount);

// A typed amount: "," is read as "."; an empty field is 0; a text that is
// not a number (both marks, as in "1.500,50") gives nothing.
std::optional<double> read(const QString& text);

inline const QString kInvalidMessage = QStringLiteral("Lütfen geçerli bir sayı girin");

}  // namespace TargetAmountText
