// The shared readers and writers of numbers in text. Amounts are doubles in
// records and on the wire; every rounding for display goes through Decimal.
#pragma once

#include <QString>
#include <QStringView>

#include <optional>

#include "util/json.h"

class NumberText {
public:
    // A plain decimal with a point as its mark ("12.5", "-3", ".5"; blanks
    // around it allowed); grouping, a comma or an exponent give nothing.
    static std::optional<double> readPoint(QStringView text);
    // readPoint with an optional exponent ("2.5e3", "1E-2"); a value a double
    // cannot hold gives nothing, as do "nan" and "inf".
    static std::optional<double> readFloat(QStringView text);
    // readPoint after every "," became "." ("12,5" gives 12.5, "1.500,50" nothing).
    static std::optional<double> readCommaAsPoint(QStringView text);
    // A number typed the Turkish way: "," before the decimals, "." between
    // thousands ("1.234,56", "-12,5"). Without a comma, points every three
    // digits group thousands ("1.500" is 1500, "12.345.678"); a single other
    // point is a decimal point ("12.5", "1500.0", "0.125"). Grouping in the
    // wrong places, two commas or any other text give nothing.
    static std::optional<double> readTurkish(QStringView text);
    // A JSON number as it is, or a text read by readPoint; no value (as
    // JsonFields::find gives for absent and null), another text or another
    // kind gives nothing.
    static std::optional<double> readNumberOrPointText(const Json* value);

    // "1234.50": rounded half away from zero to exactly `decimals` decimals
    // after a point, no grouping; beyond what Decimal holds (1e40, nan) the
    // C number with as many decimals.
    static QString fixedWithPoint(double value, int decimals);
    // "2.734,5": rounded half away from zero to at most `maxDecimals`
    // decimals, "." between thousands and "," before decimals.
    static QString turkishUpTo(double value, int maxDecimals);
};
