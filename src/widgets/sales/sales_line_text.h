// How sale and order lines read on sheets and receipts.
#pragma once

#include <QString>

#include <optional>

#include "util/decimal.h"

// A whole quantity without decimals ("2"), any other with up to two ("2,5");
// none reads 0.
QString salesQuantityText(std::optional<double> quantity);

// The server's line total, else quantity × unit price, a missing value
// counting 0.
Decimal salesLineAmount(std::optional<double> lineTotal, std::optional<double> quantity,
                        std::optional<double> unitPrice);

// "1.125,50 ₺"; none reads "0,00 ₺".
QString salesAmountText(std::optional<double> amount);
