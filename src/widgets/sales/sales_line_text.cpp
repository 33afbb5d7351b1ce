#include "widgets/sales/sales_line_text.h"

#include "util/decimal.h"
#include "util/turkish_format.h"

QString salesQuantityText(std::optional<double> quantity) {
    // 2.5 kg must not read as 3.
    return TurkishFormat::numberUpTo(quantity.value_or(0), 2);
}

Decimal salesLineAmount(std::optional<double> lineTotal, std::optional<double> quantity,
                        std::optional<double> unitPrice) {
    if (lineTotal) {
        return Decimal::fromDouble(*lineTotal);
    }
    return Decimal::fromDouble(quantity.value_or(0)) * Decimal::fromDouble(unitPrice.value_or(0));
}

QString salesAmountText(std::optional<double> amount) {
    return TurkishFormat::money(amount.value_or(0));
}
