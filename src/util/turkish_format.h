// Numbers, money, dates and schedules as Turkish screens show them: "." between
// thousands, "," before decimals, a plain minus sign ("-50,00 ₺", never in
// parentheses), days as "05.03.2024" and moments as "01.03.2024 09:30".
// Only what users read goes through here; requests and files keep their formats.
#pragma once

#include <QDate>
#include <QString>
#include <QStringView>

#include <cstdint>
#include <optional>

#include "util/date_time.h"

class Decimal;

class TurkishFormat {
public:
    // 1234.5 with 2 decimals gives "1.234,50"; rounds the value's shortest
    // decimal text half away from zero (1.005 gives "1,01"). Throws
    // DecimalRangeError where Decimal::fromDouble does.
    static QString number(double value, int decimals);
    // At most `maxDecimals` decimals and no trailing zeros: 12250.5 gives
    // "12.250,5", 2.5 "2,5", 3 "3". Throws where number() does.
    static QString numberUpTo(double value, int maxDecimals);
    // A count with its thousands grouped: 12345 gives "12.345".
    static QString integer(int64_t value);
    // The number with `decimals` places, a space and the currency sign or code:
    // "1.234,50 ₺", "-50,00 ₺", "1.000,00 USD". Rounds as number() does, with
    // the same limit.
    static QString money(double value, const QString& currency = QStringLiteral("₺"),
                         int decimals = 2);
    static QString money(const Decimal& value, const QString& currency = QStringLiteral("₺"),
                         int decimals = 2);
    // What users read for a currency code: "₺" for TRY (and none), the code
    // itself for any other ("USD").
    static QString currencySign(const std::optional<QString>& code);
    // money() in lira for server figures that go straight onto cards:
    // "1.200,00 ₺", "-1.200,00 ₺", "123.457 ₺" with no decimals; a value
    // Decimal cannot hold gives "-".
    static QString moneyOrDash(double value, int decimals);
    // money() for figures that may lie beyond what Decimal holds: those come
    // with the number as numberUpToOrPlain() writes it ("1e+40 ₺", "nan ₺").
    static QString moneyOrPlain(double value, const QString& currency = QStringLiteral("₺"),
                                int decimals = 2);
    // numberUpTo() with at least `minDecimals` decimals (number() when both
    // are equal) for figures that may lie beyond what Decimal holds: those
    // (1e39, nan) come back as the shortest C number that reads back as the
    // same double ("1e+39") instead of throwing.
    static QString numberUpToOrPlain(double value, int maxDecimals, int minDecimals = 0);
    // A change as a tag: "+" for 0 and up, the number with a point before its
    // decimals, then "%" ("+0.0%", "-3.5%", "+12%"). Rounds half away from
    // zero; "-" where moneyOrDash gives it.
    static QString signedPercent(double value, int decimals);

    // "05.03.2024"; an invalid day gives "".
    static QString date(const QDate& day);
    // The calendar day in the value's own zone.
    static QString date(const DateTime& value);
    // "01.03.2024 09:30" in the value's own zone.
    static QString dateTime(const DateTime& value);
    // A server's ISO-8601 text for reading: a day alone ("2024-03-05") as
    // date(), a moment as dateTime() in local time; any other text unchanged.
    static QString isoText(QStringView text);

    // A six-field cron (seconds first; five fields are read without them) in
    // words for the common shapes: "Her gün 08:00", "Hafta içi her gün 08:00",
    // "Her Pazartesi 08:00", "Her Pazartesi ve Cuma 08:00", "Her ayın 5. günü
    // 08:00". Any other expression comes back as it was given.
    static QString schedule(const QString& cron);
    // The words with the expression after them, "Her Pazartesi 08:00 (0 0 8 * * MON)";
    // the trimmed expression alone when schedule() has no words for it.
    static QString scheduleBesideCron(const QString& cron);
};
