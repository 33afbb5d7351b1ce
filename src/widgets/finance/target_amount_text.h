// Amounts of daily targets as their fields show and read them.
#pragma once

#include <QString>

#include <optional>

namespace TargetAmountText {

// The Turkish text of the value with up to six decimals ("1.500",
// "12.250,5"); "0" when there is none.
QString shown(const std::optional<double>& amount);

// A typed amount the Turkish way ("12.250,5", "1.500", and "12.5" with a
// single point as decimal point); an empty field is 0; a text that is not a
// number gives nothing.
std::optional<double> read(const QString& text);

inline const QString kInvalidMessage = QStringLiteral("Lütfen geçerli bir sayı girin");

}  // namespace TargetAmountText
