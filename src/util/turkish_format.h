// Numbers and money as Turkish screens show them: "." between thousands,
// "," before decimals, a plain minus sign ("-50,00 ₺", never in parentheses).
#pragma once

#include <QString>

class TurkishFormat {
public:
    // 1234.5 with 2 decimals gives "1.234,50"; rounds the value's shortest
    // decimal text half away from zero (1.005 gives "1,01"). Throws
    // DecimalRangeError where Decimal::fromDouble does.
    static QString number(double value, int decimals);
    // The number with `decimals` places, a space and the currency sign or code:
    // "1.234,50 ₺", "-50,00 ₺", "1.000,00 TRY". Rounds as number() does, with
    // the same limit.
    static QString money(double value, const QString& currency = QStringLiteral("₺"),
                         int decimals = 2);
    // The lira sign before the number and the minus before the sign:
    // "₺1.200,00", "-₺1.200,00", "₺123.457" with no decimals. Server figures
    // go straight onto cards, so a value Decimal cannot hold gives "-".
    static QString liraPrefixed(double value, int decimals);
    // A change as a tag: "+" for 0 and up, the number with a point before its
    // decimals, then "%" ("+0.0%", "-3.5%", "+12%"). Rounds half away from
    // zero; "-" where liraPrefixed gives it.
    static QString signedPercent(double value, int decimals);
};
