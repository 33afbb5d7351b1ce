#include "widgets/sales/sales_line_text.h"

#include <cmath>

QString salesQuantityText(std::optional<double> quantity) {
    const double value = quantity.value_or(0);
    // 2.5 kg must not read as 3.
    return Decimal::fromDouble(value).toPointText(std::trunc(value) == value ? 0 : 2);
}

Decimal salesLineAmount(std::optional<double> lineTotal, std::optional<double> quantity,
                        std::optional<double> unitPrice) {
    if (lineTotal) {
        return Decimal::fromDouble(*lineTotal);
    }
    return Decimal::fromDouble(quantity.value_or(0)) * Decimal::fromDouble(unitPrice.value_or(0));
}

QString salesAmountText(std::optional<double> amount) {
    return Decimal::fromDouble(amount.value_or(0)).toPointText(2);
}
