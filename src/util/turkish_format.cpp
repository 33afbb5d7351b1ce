#include "util/turkish_format.h"

#include "util/decimal.h"

QString TurkishFormat::number(double value, int decimals) {
    return Decimal::fromDouble(value).toTurkishText(decimals, decimals);
}

QString TurkishFormat::money(double value, const QString& currency, int decimals) {
    return number(value, decimals) + u' ' + currency;
}

QString TurkishFormat::liraPrefixed(double value, int decimals) {
    try {
        const Decimal amount = Decimal::fromDouble(value).rounded(decimals);
        const bool negative = amount < Decimal();
        const QString digits =
            (negative ? Decimal() - amount : amount).toTurkishText(decimals, decimals);
        return (negative ? QStringLiteral("-₺") : QStringLiteral("₺")) + digits;
    } catch (const DecimalRangeError&) {
        return QStringLiteral("-");
    }
}

QString TurkishFormat::signedPercent(double value, int decimals) {
    try {
        const QString digits = Decimal::fromDouble(value).toPointText(decimals);
        return (value >= 0 ? QStringLiteral("+") : QString()) + digits + u'%';
    } catch (const DecimalRangeError&) {
        return QStringLiteral("-");
    }
}
