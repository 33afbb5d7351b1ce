/*
 * Converts between instants, counted in microseconds since 1970, and calendar parts. Calendar
 * arithmetic is done on a wall clock treated as UTC; for local values the system's zone offset is
 * added when reading parts and taken off when building from them. Parsing and the part-based
 * factories end in the same carry-over arithmetic. Zone lookups go through a per-thread memo when
 * one is installed, which saves repeated system conversions.
 */
#include "util/date_time.h"

#include <QRegularExpression>

#include <algorithm>

#include "util/clock.h"
#include "util/local_clock_memo.h"

namespace {

constexpr int64_t kMicrosPerSecond = 1'000'000;
constexpr int64_t kMicrosPerDay = 86'400 * kMicrosPerSecond;

// Rounds down where C++ division rounds toward zero, so times before 1970 fall into the right
// unit: floorDiv(-1, 1000) is -1 and floorMod(-1, 1000) is 999. The divisor must not be zero.
int64_t floorDiv(int64_t a, int64_t b) {
    return a / b - ((a % b != 0) && ((a < 0) != (b < 0)));
}
int64_t floorMod(int64_t a, int64_t b) {
    return a - floorDiv(a, b) * b;
}

// Days since 1970-01-01 of a proleptic Gregorian date (month 1-12).
int64_t daysFromCivil(int64_t y, int64_t m, int64_t d) {
    // Years are counted from March, so January and February belong to the year before and a leap
    // day comes last.
    y -= m <= 2;
    const int64_t era = floorDiv(y, 400);
    const int64_t yoe = y - era * 400;
    // Day of the March-based year, from 0: 1 March gives 0, and 29 February gives 337 + 28 = 365.
    const int64_t doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
    const int64_t doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    // 400 Gregorian years have 146097 days, and 719468 days lie between 0000-03-01 and 1970-01-01.
    return era * 146097 + doe - 719468;
}

struct Civil {
    int64_t year;
    int month;
    int day;
};

// Inverse of daysFromCivil, using the same March-based years.
Civil civilFromDays(int64_t z) {
    z += 719468;
    const int64_t era = floorDiv(z, 146097);
    const int64_t doe = z - era * 146097;
    // Takes the leap days out before dividing by 365. On the last day of an era, 146096 - 100 + 4
    // - 1 = 145999, which still gives year 399 and not 400.
    const int64_t yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    const int64_t doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    const int64_t mp = (5 * doy + 2) / 153;
    const auto day = static_cast<int>(doy - (153 * mp + 2) / 5 + 1);
    const auto month = static_cast<int>(mp < 10 ? mp + 3 : mp - 9);
    return {yoe + era * 400 + (month <= 2), month, day};
}

// The parts read as a UTC wall clock, carried over, as microseconds since epoch.
int64_t wallClockMicros(int64_t year, int64_t month, int64_t day, int64_t hour, int64_t minute,
                        int64_t second, int64_t millisecond, int64_t microsecond) {
    // Month 13 moves to January of the next year, and month 0 to December of the year before. The
    // day is then added as a plain count, so day 0 is the last day of the previous month.
    year += floorDiv(month - 1, 12);
    month = floorMod(month - 1, 12) + 1;
    const int64_t days = daysFromCivil(year, month, 1) + day - 1;
    return days * kMicrosPerDay + ((hour * 60 + minute) * 60 + second) * kMicrosPerSecond +
           millisecond * 1000 + microsecond;
}

int daysInMonth(int64_t year, int month) {
    static constexpr int kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    const bool leap = (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
    return month == 2 && leap ? 29 : kDays[month - 1];
}

// Groups 1 to 3 hold the date, 4 to 7 the time and its fraction, 8 the whole zone, and 9 to 11 an
// offset's sign, hours and minutes. A group that took no part is empty and reads as 0.
const QRegularExpression& isoPattern() {
    static const QRegularExpression pattern(QStringLiteral(
        R"(^([+-]?\d{4,6})-?(\d\d)-?(\d\d))"
        R"((?:[T ](\d\d)(?::?(\d\d)(?::?(\d\d)(?:[.,](\d+))?)?)?( ?[zZ]| ?([-+])(\d\d)(?::?(\d\d))?)?)?$)"));
    return pattern;
}

int64_t fractionMicros(QStringView digits) {
    if (digits.isEmpty()) {
        return 0;
    }
    // Digits after the sixth are cut, not rounded; "5" is padded to 500000 microseconds.
    QString six = digits.left(6).toString();
    six = six.leftJustified(6, u'0');
    return six.toLongLong();
}

QString twoDigits(int value) {
    return QStringLiteral("%1").arg(value, 2, 10, QLatin1Char('0'));
}

// Null means no memo is in use on this thread, and the system is asked each time.
thread_local LocalClockMemo* t_memo = nullptr;

// Seconds east of UTC of the local clock at `ms` since epoch.
int localOffsetAt(int64_t ms) {
    if (t_memo) {
        if (const std::optional<int> known = t_memo->offsetAt(ms)) {
            return *known;
        }
    }
    const int offset = QDateTime::fromMSecsSinceEpoch(ms, Qt::LocalTime).offsetFromUtc();
    if (t_memo) {
        t_memo->keepOffsetAt(ms, offset);
    }
    return offset;
}

// The instant a local wall clock (milliseconds, read as if UTC) names. The
// system's own answer for a wall clock that occurs twice depends on the
// conversions made before it, so it is worked out from the offsets a day
// before and after: where they differ, the earlier of two instants is taken
// (clocks set back), and a wall clock that never occurred (clocks set
// forward) moves on by the change, as the clock did.
int64_t localInstantOfWall(int64_t wallMs) {
    constexpr int64_t kMsPerDay = 86'400'000;
    const int64_t before = localOffsetAt(wallMs - kMsPerDay);
    const int64_t after = localOffsetAt(wallMs + kMsPerDay);
    const int64_t moved = wallMs - before * 1000;
    if (before == after) {
        return moved;
    }
    // Tells whether the instant really shows this wall clock. With offsets of +1 h before and +2 h
    // after a change at 01:00 UTC, 02:30 never occurs: neither candidate passes, and the fallback
    // is 01:30 UTC, shown as 03:30.
    const auto names = [wallMs](int64_t at) { return at + localOffsetAt(at) * 1000 == wallMs; };
    // The larger offset gives the earlier instant, so it is tried first for a wall clock that
    // occurs twice.
    const int64_t earlier = wallMs - std::max(before, after) * 1000;
    if (names(earlier)) {
        return earlier;
    }
    const int64_t later = wallMs - std::min(before, after) * 1000;
    return names(later) ? later : moved;
}

}  // namespace

// Installs the memo for the current thread alone. Uses may nest, each restoring the one before it,
// and the memo must outlive its use.
LocalClockMemo::Use::Use(LocalClockMemo& memo) : m_previous(t_memo) {
    t_memo = &memo;
}

LocalClockMemo::Use::~Use() {
    t_memo = m_previous;
}

LocalClockMemo* LocalClockMemo::current() {
    return t_memo;
}

std::optional<int64_t> LocalClockMemo::instantOfWall(int64_t wallMs) const {
    const auto known = m_instantOfWall.constFind(wallMs);
    return known == m_instantOfWall.cend() ? std::nullopt : std::optional<int64_t>(*known);
}

std::optional<int> LocalClockMemo::offsetAt(int64_t epochMs) const {
    const auto known = m_offsetAt.constFind(epochMs);
    return known == m_offsetAt.cend() ? std::nullopt : std::optional<int>(*known);
}

DateTime DateTime::now() {
    return fromMicrosecondsSinceEpoch(Clock::current().microsecondsSinceEpoch(), false);
}

DateTime DateTime::fromMicrosecondsSinceEpoch(int64_t microseconds, bool isUtc) {
    return DateTime(microseconds, isUtc);
}

DateTime DateTime::utc(int64_t year, int64_t month, int64_t day, int64_t hour, int64_t minute,
                       int64_t second, int64_t millisecond, int64_t microsecond) {
    return DateTime(
        wallClockMicros(year, month, day, hour, minute, second, millisecond, microsecond), true);
}

DateTime DateTime::local(int64_t year, int64_t month, int64_t day, int64_t hour, int64_t minute,
                         int64_t second, int64_t millisecond, int64_t microsecond) {
    // Carry the parts over on a plain calendar first, then let the local zone
    // say which instant that wall clock is.
    const int64_t wall =
        wallClockMicros(year, month, day, hour, minute, second, millisecond, microsecond);
    // The zone is looked up in whole milliseconds. The 0 to 999 microseconds below them are set
    // aside and added back, so precision survives.
    const int64_t wallMs = floorDiv(wall, 1000);
    const int64_t belowMs = floorMod(wall, 1000);
    if (t_memo) {
        if (const std::optional<int64_t> known = t_memo->instantOfWall(wallMs)) {
            return DateTime(*known * 1000 + belowMs, false);
        }
    }
    const int64_t ms = localInstantOfWall(wallMs);
    if (t_memo) {
        t_memo->keepInstantOfWall(wallMs, ms);
    }
    return DateTime(ms * 1000 + belowMs, false);
}

std::optional<DateTime> DateTime::parseIso8601(QStringView text) {
    const auto match = isoPattern().match(text);
    if (!match.hasMatch()) {
        return std::nullopt;
    }
    const int64_t year = match.capturedView(1).toLongLong();
    const int month = match.capturedView(2).toInt();
    const int day = match.capturedView(3).toInt();
    const int hour = match.capturedView(4).toInt();
    const int minute = match.capturedView(5).toInt();
    const int second = match.capturedView(6).toInt();
    // The month is checked first because daysInMonth uses it as an index into its table.
    if (month < 1 || month > 12 || day < 1 || day > daysInMonth(year, month) || hour > 23 ||
        minute > 59 || second > 59) {
        return std::nullopt;
    }
    const int64_t micros = fractionMicros(match.capturedView(7));
    const bool hasZone = !match.capturedView(8).isEmpty();
    if (!hasZone) {
        return local(year, month, day, hour, minute, second, 0, micros);
    }
    int64_t offsetMinutes = 0;
    if (!match.capturedView(9).isEmpty()) {
        const int offsetHours = match.capturedView(10).toInt();
        const int offsetMins = match.capturedView(11).toInt();
        if (offsetHours > 23 || offsetMins > 59) {
            return std::nullopt;
        }
        offsetMinutes = offsetHours * 60 + offsetMins;
        if (match.capturedView(9) == u"-") {
            offsetMinutes = -offsetMinutes;
        }
    }
    // Minutes may leave their range here, and utc() carries them over: 00:30 at +03:00 passes
    // minute -150, which is 21:30 UTC on the day before.
    return utc(year, month, day, hour, minute - offsetMinutes, second, 0, micros);
}

QString DateTime::dayText() const {
    return QStringLiteral("%1-%2-%3")
        .arg(year())
        .arg(month(), 2, 10, QLatin1Char('0'))
        .arg(day(), 2, 10, QLatin1Char('0'));
}

QString DateTime::toIso8601() const {
    const Fields f = fields();
    QString year;
    if (f.year >= 0 && f.year <= 9999) {
        year = QStringLiteral("%1").arg(f.year, 4, 10, QLatin1Char('0'));
    } else {
        // Years beyond four digits get a sign and six digits, such as +012024, a form that
        // parseIso8601 reads back.
        year = (f.year < 0 ? QStringLiteral("-") : QStringLiteral("+")) +
               QStringLiteral("%1").arg(std::abs(f.year), 6, 10, QLatin1Char('0'));
    }
    QString text = year + u'-' + twoDigits(f.month) + u'-' + twoDigits(f.day) + u'T' +
                   twoDigits(f.hour) + u':' + twoDigits(f.minute) + u':' + twoDigits(f.second) +
                   u'.' + QStringLiteral("%1").arg(f.microsecond / 1000, 3, 10, QLatin1Char('0'));
    if (f.microsecond % 1000 != 0) {
        text += QStringLiteral("%1").arg(f.microsecond % 1000, 3, 10, QLatin1Char('0'));
    }
    if (m_utc) {
        text += u'Z';
    }
    return text;
}

DateTime::Fields DateTime::fields() const {
    int64_t wall = m_micros;
    // Shifting a local instant by its offset lets the UTC arithmetic below yield local parts.
    if (!m_utc) {
        const int64_t ms = floorDiv(m_micros, 1000);
        wall += static_cast<int64_t>(localOffsetAt(ms)) * kMicrosPerSecond;
    }
    const Civil civil = civilFromDays(floorDiv(wall, kMicrosPerDay));
    const int64_t inDay = floorMod(wall, kMicrosPerDay);
    const auto seconds = static_cast<int>(inDay / kMicrosPerSecond);
    return {static_cast<int>(civil.year),
            civil.month,
            civil.day,
            seconds / 3600,
            (seconds / 60) % 60,
            seconds % 60,
            static_cast<int>(inDay % kMicrosPerSecond)};
}

// Counts from the calendar parts and not the instant, so a local value gives its local weekday.
// 1970-01-01 is day 0, and 0 + 3 + 1 gives 4.
int DateTime::weekday() const {
    const Fields f = fields();
    const int64_t days = daysFromCivil(f.year, f.month, f.day);
    // 1970-01-01 was a Thursday.
    return static_cast<int>(floorMod(days + 3, 7)) + 1;
}

QDateTime DateTime::toQDateTime() const {
    return QDateTime::fromMSecsSinceEpoch(floorDiv(m_micros, 1000),
                                          m_utc ? Qt::UTC : Qt::LocalTime);
}
