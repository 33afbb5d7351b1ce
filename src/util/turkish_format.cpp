#include "util/turkish_format.h"

#include "util/decimal.h"

QString TurkishFormat::number(double value, int decimals) {
    return Decimal::fromDouble(value).toTurkishText(decimals, decimals);
}

QString TurkishFormat::money(double value, const QString& currency, int decimals) {
    return number(value, decimals) + u' ' + currency;
}
