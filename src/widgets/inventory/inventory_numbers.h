// How the stock and request screens write and read quantities, the Turkish
// way: "." between thousands, "," before decimals.
#pragma once

#include <QString>
#include <QStringView>

#include <optional>

namespace InventoryNumbers {

// "7" when whole, else two decimals ("2,50").
QString stock(double value);
// Rounded half away from zero to a whole number ("3" for 2.5).
QString whole(double value);
// Up to two decimals, trailing zeros dropped ("2,5", "1.250").
QString upToTwo(double value);
// The value as a field opens with it, without rounding it away ("2,5").
QString exact(double value);
// A quantity typed by a user (NumberText::readTurkish: "2,5", "2.5", "1.500").
std::optional<double> read(QStringView text);

}  // namespace InventoryNumbers
