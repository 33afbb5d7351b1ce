/*
 * Formats numbers, money, dates and cron schedules for Turkish readers. Numbers go through
 * Decimal, which does the rounding and grouping; the plain variants let its DecimalRangeError
 * reach the caller, while the "OrDash" and "OrPlain" ones and `signedPercent` catch it and return
 * a substitute. Dates go through DateFormat. Schedules are split into cron fields and put into
 * words by the helpers below, and whatever they can't word comes back as the original expression.
 */
#include "util/turkish_format.h"

#include <QLocale>
#include <QRegularExpression>
#include <QStringList>

#include <array>

#include "util/date_format.h"
#include "util/decimal.h"

QString TurkishFormat::number(double value, int decimals) {
    // The first count is the maximum of decimals and the second the minimum; passing the same
    // value twice fixes the number of places, so trailing zeros stay.
    return Decimal::fromDouble(value).toTurkishText(decimals, decimals);
}

QString TurkishFormat::numberUpTo(double value, int maxDecimals) {
    return Decimal::fromDouble(value).toTurkishText(maxDecimals);
}

QString TurkishFormat::integer(int64_t value) {
    return Decimal::fromInteger(value).toTurkishText(0);
}

QString TurkishFormat::money(double value, const QString& currency, int decimals) {
    return money(Decimal::fromDouble(value), currency, decimals);
}

QString TurkishFormat::money(const Decimal& value, const QString& currency, int decimals) {
    return value.toTurkishText(decimals, decimals) + u' ' + currency;
}

QString TurkishFormat::currencySign(const std::optional<QString>& code) {
    // A blank code counts as none, and "try" in any letter case as TRY. Other codes are trimmed
    // but keep their case.
    if (!code || code->trimmed().isEmpty() ||
        code->trimmed().compare(u"TRY", Qt::CaseInsensitive) == 0) {
        return QStringLiteral("₺");
    }
    return code->trimmed();
}

QString TurkishFormat::moneyOrDash(double value, int decimals) {
    try {
        return money(value, QStringLiteral("₺"), decimals);
    } catch (const DecimalRangeError&) {
        return QStringLiteral("-");
    }
}

QString TurkishFormat::moneyOrPlain(double value, const QString& currency, int decimals) {
    return numberUpToOrPlain(value, decimals, decimals) + u' ' + currency;
}

QString TurkishFormat::numberUpToOrPlain(double value, int maxDecimals, int minDecimals) {
    try {
        return Decimal::fromDouble(value).toTurkishText(maxDecimals, minDecimals);
    } catch (const DecimalRangeError&) {
        return QString::number(value, 'g', QLocale::FloatingPointShortest);
    }
}

QString TurkishFormat::signedPercent(double value, int decimals) {
    try {
        const QString digits = Decimal::fromDouble(value).toPointText(decimals);
        // Only the plus sign is added here; a negative number brings its own minus from the
        // digits.
        return (value >= 0 ? QStringLiteral("+") : QString()) + digits + u'%';
    } catch (const DecimalRangeError&) {
        return QStringLiteral("-");
    }
}

QString TurkishFormat::date(const QDate& day) {
    return day.isValid() ? dateFormat().format(day) : QString();
}

QString TurkishFormat::date(const DateTime& value) {
    return dateFormat().format(value);
}

QString TurkishFormat::dateTime(const DateTime& value) {
    static const DateFormat minutes(QStringLiteral("dd.MM.yyyy HH:mm"));
    return minutes.format(value);
}

QString TurkishFormat::isoText(QStringView text) {
    const QStringView trimmed = text.trimmed();
    const std::optional<DateTime> parsed = DateTime::parseIso8601(trimmed);
    if (!parsed) {
        // Returns the text as it came, with its outer blanks, not the trimmed view.
        return text.toString();
    }
    // A day alone has no time part to show.
    if (trimmed.size() <= 10 && !trimmed.contains(u'T') && !trimmed.contains(u':')) {
        // The day is formatted without going to local time, since a zone change could move it to a
        // neighbouring day.
        return date(*parsed);
    }
    return dateTime(parsed->toLocal());
}

namespace {

// Day-of-week names as cron writes them, Sunday first (0 and 7 are Sunday).
constexpr std::array<const char16_t*, 7> kCronDayCodes = {u"SUN", u"MON", u"TUE", u"WED",
                                                          u"THU", u"FRI", u"SAT"};
constexpr std::array<const char16_t*, 7> kCronDayNames = {
    u"Pazar", u"Pazartesi", u"Salı", u"Çarşamba", u"Perşembe", u"Cuma", u"Cumartesi"};

// 0 Sunday .. 6 Saturday, or -1.
int cronDay(const QString& field) {
    bool ok = false;
    const int number = field.toInt(&ok);
    if (ok) {
        // Both 0 and 7 mean Sunday, so 7 % 7 folds onto index 0. A number outside the range fails
        // at once.
        return number >= 0 && number <= 7 ? number % 7 : -1;
    }
    for (size_t i = 0; i < kCronDayCodes.size(); ++i) {
        if (field.compare(QStringView(kCronDayCodes[i]), Qt::CaseInsensitive) == 0) {
            return static_cast<int>(i);
        }
    }
    return -1;
}

bool cronAny(const QString& field) {
    return field == u"*" || field == u"?";
}

// A plain number within [low, high], or -1.
int cronNumber(const QString& field, int low, int high) {
    static const QRegularExpression digits(QStringLiteral("^\\d{1,2}$"));
    if (!digits.match(field).hasMatch()) {
        return -1;
    }
    const int value = field.toInt();
    return value >= low && value <= high ? value : -1;
}

// Tries the fixed spellings of weekdays and weekend first, then reads a comma list day by day. An
// empty result means there are no words for the field: one unreadable part, such as the range
// "TUE-THU", rejects the whole list.
QString cronDaysInWords(const QString& field) {
    const QString upper = field.toUpper();
    if (upper == u"MON-FRI" || upper == u"1-5") {
        return QStringLiteral("Hafta içi her gün");
    }
    if (upper == u"SAT,SUN" || upper == u"SUN,SAT" || upper == u"6,0" || upper == u"0,6" ||
        upper == u"6,7") {
        return QStringLiteral("Hafta sonu her gün");
    }
    QStringList names;
    for (const QString& part : field.split(u',')) {
        const int day = cronDay(part);
        if (day < 0) {
            return QString();
        }
        names << QString::fromUtf16(kCronDayNames[static_cast<size_t>(day)]);
    }
    // There is at least one name here, because splitting gives at least one part, and an empty
    // part has already returned above. "MON,WED,FRI" becomes "Her Pazartesi, Çarşamba ve Cuma".
    const QString last = names.takeLast();
    return u"Her " + (names.isEmpty() ? last : names.join(u", ") + u" ve " + last);
}

}  // namespace

// For "0 0 8 * * MON" the seconds are taken off, leaving minute 0, hour 8 and day MON, so the
// result is "Her Pazartesi 08:00".
QString TurkishFormat::schedule(const QString& cron) {
    QStringList fields = cron.simplified().split(u' ', Qt::SkipEmptyParts);
    if (fields.size() == 6) {
        // `takeFirst` also removes the seconds, so the indexes below are those of a five-field
        // cron. Seconds other than a plain "0" have no wording.
        if (fields.takeFirst() != u"0") {
            return cron;
        }
    }
    // A restricted month can't be expressed in these phrases, so the expression is returned as
    // given.
    if (fields.size() != 5 || !cronAny(fields[3])) {
        return cron;
    }
    const int minute = cronNumber(fields[0], 0, 59);
    const int hour = cronNumber(fields[1], 0, 23);
    if (minute < 0 || hour < 0) {
        return cron;
    }
    const QString time = QStringLiteral("%1:%2")
                             .arg(hour, 2, 10, QLatin1Char('0'))
                             .arg(minute, 2, 10, QLatin1Char('0'));
    const QString& dayOfMonth = fields[2];
    const QString& dayOfWeek = fields[4];
    if (cronAny(dayOfMonth) && cronAny(dayOfWeek)) {
        return u"Her gün " + time;
    }
    if (cronAny(dayOfMonth)) {
        const QString days = cronDaysInWords(dayOfWeek);
        return days.isEmpty() ? cron : days + u' ' + time;
    }
    if (cronAny(dayOfWeek)) {
        const int day = cronNumber(dayOfMonth, 1, 31);
        return day < 0 ? cron : QStringLiteral("Her ayın %1. günü ").arg(day) + time;
    }
    // Both day fields are restricted here, which none of the phrases covers.
    return cron;
}

QString TurkishFormat::scheduleBesideCron(const QString& cron) {
    const QString trimmed = cron.trimmed();
    const QString words = schedule(trimmed);
    // `schedule` signals failure by returning its input. Comparing works because it was given the
    // trimmed text, and it keeps the expression from appearing twice.
    return words == trimmed ? trimmed : words + QStringLiteral(" (") + trimmed + u')';
}
