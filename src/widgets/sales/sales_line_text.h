// How sale and order lines read on sheets and receipts. None of these throws:
// a figure beyond what Decimal holds is written as a C number.
#pragma once

#include <QString>

#include <optional>

// A whole quantity without decimals ("2"), any other with up to two ("2,5");
// none reads 0.
QString salesQuantityText(std::optional<double> quantity);

// The server's line total, else quantity × unit price worked out exactly, a
// missing value counting 0, as money ("1.125,50 ₺").
QString salesLineAmountText(std::optional<double> lineTotal, std::optional<double> quantity,
                            std::optional<double> unitPrice);

// "1.125,50 ₺"; none reads "0,00 ₺".
QString salesAmountText(std::optional<double> amount);
