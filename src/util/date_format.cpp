/*
 * Formats dates through Qt's Turkish locale with a pattern fixed per object. A plain QDate first
 * becomes a local DateTime, so both overloads share one path.
 */
#include "util/date_format.h"

#include <QLocale>

QString DateFormat::format(const QDate& day) const {
    return format(DateTime::local(day.year(), day.month(), day.day()));
}

QString DateFormat::format(const DateTime& value) const {
    // These parts are already in the value's own zone. Labelling them UTC keeps Qt from shifting
    // them or running into a local hour that a clock change skipped.
    const QDate date(value.year(), value.month(), value.day());
    const QTime time(value.hour(), value.minute(), value.second(), value.millisecond());
    return QLocale(QLocale::Turkish, QLocale::Turkey)
        .toString(QDateTime(date, time, Qt::UTC), m_pattern);
}

const DateFormat& dateFormat() {
    static const DateFormat format(QStringLiteral("dd.MM.yyyy"));
    return format;
}

const DateFormat& dateFormatDetailed() {
    static const DateFormat format(QStringLiteral("dd.MM.yyyy HH:mm:ss"));
    return format;
}

const DateFormat& dateFormatOnlyTime() {
    static const DateFormat format(QStringLiteral("HH:mm:ss"));
    return format;
}

const DateFormat& monthYearFormat() {
    static const DateFormat format(QStringLiteral("MM.yyyy"));
    return format;
}

const DateFormat& dateFormatWithDay() {
    static const DateFormat format(QStringLiteral("dd.MM.yyyy dddd"));
    return format;
}
