#include "util/turkish_format.h"

#include <cmath>

QString TurkishFormat::number(double value, int decimals) {
    const double scale = std::pow(10.0, decimals);
    double rounded = std::round(value * scale) / scale;
    if (rounded == 0) {
        rounded = 0;  // no "-0,00"
    }
    QString digits = QString::number(std::fabs(rounded), 'f', decimals);
    const qsizetype point = digits.indexOf(u'.');
    QString whole = point < 0 ? digits : digits.left(point);
    const QString fraction = point < 0 ? QString() : digits.mid(point + 1);
    for (qsizetype i = whole.size() - 3; i > 0; i -= 3) {
        whole.insert(i, u'.');
    }
    QString text = rounded < 0 ? QStringLiteral("-") + whole : whole;
    if (!fraction.isEmpty()) {
        text += u',' + fraction;
    }
    return text;
}

QString TurkishFormat::money(double value, const QString& currency, int decimals) {
    return number(value, decimals) + u' ' + currency;
}
