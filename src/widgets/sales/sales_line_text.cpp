/*
 * Formats quantities and amounts, with an absent value read as zero. A line amount takes the given
 * total first and multiplies only when there is none.
 */
#include "widgets/sales/sales_line_text.h"

#include "util/decimal.h"
#include "util/turkish_format.h"

QString salesQuantityText(std::optional<double> quantity) {
    // 2.5 kg must not read as 3.
    return TurkishFormat::numberUpToOrPlain(quantity.value_or(0), 2);
}

QString salesLineAmountText(std::optional<double> lineTotal, std::optional<double> quantity,
                            std::optional<double> unitPrice) {
    // A total of 0 is still a total and is shown as it is, without multiplying.
    if (lineTotal) {
        return salesAmountText(lineTotal);
    }
    const double count = quantity.value_or(0);
    const double price = unitPrice.value_or(0);
    try {
        // Exact, so 3 × 0,145 is 0,44 and not the doubles' 0,43.
        return TurkishFormat::money(Decimal::fromDouble(count) * Decimal::fromDouble(price));
    } catch (const DecimalRangeError&) {
        // Out of Decimal's range the plain double product is good enough, and the exception stays
        // inside.
        return TurkishFormat::moneyOrPlain(count * price);
    }
}

QString salesAmountText(std::optional<double> amount) {
    return TurkishFormat::moneyOrPlain(amount.value_or(0));
}
