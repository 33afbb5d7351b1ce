// The application's date-time: an instant with microsecond precision and a flag
// telling whether it is shown in UTC or in local time. ISO-8601 texts from the
// server keep their microseconds and their "Z"; QDateTime would keep only
// milliseconds.
#pragma once

#include <QDateTime>
#include <QString>
#include <QStringView>

#include <compare>
#include <cstdint>
#include <optional>

class DateTime {
public:
    // 1970-01-01T00:00:00Z.
    DateTime() = default;

    // The current time of the application clock, in local time.
    static DateTime now();
    static DateTime fromMicrosecondsSinceEpoch(int64_t microseconds, bool isUtc = false);
    // From calendar parts; parts out of range carry over (month 13 is January of
    // the next year, second 60 the next minute).
    static DateTime local(int64_t year, int64_t month = 1, int64_t day = 1, int64_t hour = 0,
                          int64_t minute = 0, int64_t second = 0, int64_t millisecond = 0,
                          int64_t microsecond = 0);
    static DateTime utc(int64_t year, int64_t month = 1, int64_t day = 1, int64_t hour = 0,
                        int64_t minute = 0, int64_t second = 0, int64_t millisecond = 0,
                        int64_t microsecond = 0);

    // ISO-8601 as the server writes it: "2024-03-15T09:30:05.123456", with "Z" or
    // an offset for UTC (the result is then UTC), with a space for "T", in the
    // basic form without separators, or a date alone. Nothing when the text is
    // not such a date-time or names a day or time that does not exist.
    static std::optional<DateTime> parseIso8601(QStringView text);

    // "yyyy-MM-ddTHH:mm:ss.mmm", then the microseconds when there are any, then
    // "Z" for UTC; local times carry no offset.
    QString toIso8601() const;
    // "yyyy-MM-dd" of the calendar day in this value's own zone (the year as
    // it is, unpadded), as day parameters of requests are written.
    QString dayText() const;

    int64_t microsecondsSinceEpoch() const { return m_micros; }
    bool isUtc() const { return m_utc; }
    DateTime toUtc() const { return fromMicrosecondsSinceEpoch(m_micros, true); }
    DateTime toLocal() const { return fromMicrosecondsSinceEpoch(m_micros, false); }
    DateTime addMicroseconds(int64_t microseconds) const {
        return fromMicrosecondsSinceEpoch(m_micros + microseconds, m_utc);
    }

    // Calendar parts in this value's own zone (UTC or local).
    int year() const { return fields().year; }
    int month() const { return fields().month; }
    int day() const { return fields().day; }
    int hour() const { return fields().hour; }
    int minute() const { return fields().minute; }
    int second() const { return fields().second; }
    int millisecond() const { return fields().microsecond / 1000; }
    int microsecond() const { return fields().microsecond % 1000; }
    int weekday() const;  // 1 Monday ... 7 Sunday

    // For display and Qt APIs; drops the microseconds.
    QDateTime toQDateTime() const;

    // Equal values are the same instant in the same zone; order is by instant.
    bool operator==(const DateTime& other) const = default;
    std::weak_ordering operator<=>(const DateTime& other) const {
        return m_micros <=> other.m_micros;
    }
    bool isAtSameMomentAs(const DateTime& other) const { return m_micros == other.m_micros; }

private:
    struct Fields {
        int year;
        int month;
        int day;
        int hour;
        int minute;
        int second;
        int microsecond;  // 0 ... 999999
    };

    DateTime(int64_t micros, bool utc) : m_micros(micros), m_utc(utc) {}
    Fields fields() const;

    int64_t m_micros = 0;
    bool m_utc = true;
};
