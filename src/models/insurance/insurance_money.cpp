/*
 * Formats amounts as Turkish money text, counting a missing double as 0.0.
 */
#include "models/insurance/insurance_money.h"

#include "util/turkish_format.h"

QString fmtMoney(std::optional<double> value) {
    return TurkishFormat::moneyOrPlain(value.value_or(0.0));
}

QString fmtMoney(const Decimal& value) {
    return TurkishFormat::money(value.toDouble());
}
