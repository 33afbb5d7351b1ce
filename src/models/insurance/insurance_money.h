// Amounts of the insurance and project pages as "1.234,50 ₺".
#pragma once

#include <QString>

#include <optional>

#include "util/decimal.h"

// Two decimals rounded half away from zero, "0,00 ₺" for none; a sum that
// rounds to zero is never signed. Add amounts as Decimal before showing them.
QString fmtMoney(std::optional<double> value);
QString fmtMoney(const Decimal& value);
