// Fixed date patterns in Turkish ("dd.MM.yyyy dddd" gives "15.03.2024 Cuma").
#pragma once

#include <QDate>
#include <QString>

#include "util/date_time.h"

// The value is shown in its own zone (a UTC value with its UTC parts).
class DateFormat {
public:
    explicit DateFormat(QString pattern) : m_pattern(std::move(pattern)) {}
    QString format(const DateTime& value) const;
    // A calendar day, as the day's local midnight.
    QString format(const QDate& day) const;
    const QString& pattern() const { return m_pattern; }

private:
    QString m_pattern;  // Qt date-time format
};

// The application's date formats, each made once on first use.
const DateFormat& dateFormat();          // dd.MM.yyyy
const DateFormat& dateFormatDetailed();  // dd.MM.yyyy HH:mm:ss
const DateFormat& dateFormatOnlyTime();  // HH:mm:ss
const DateFormat& monthYearFormat();     // MM.yyyy
const DateFormat& dateFormatWithDay();   // dd.MM.yyyy and the full weekday name
