/*
 * Checks how DateTime reads and writes ISO 8601 text, carries calendar parts and converts between
 * local time and UTC, both directly and through LocalClockMemo. Tables of cases drive the
 * parameterized suites: a text or list is parsed, turned to UTC and compared with the expected
 * instant. The expected values depend on the process's local zone, which is UTC+3 unless a
 * ScopedTimeZone replaces it for the length of a scope. A memo takes part only while a
 * LocalClockMemo::Use exists, so the tests set the zone before they create the use, and scope exit
 * ends the two in reverse order.
 */
#include "util/date_time.h"

#include <gtest/gtest.h>

#include <optional>

#include "support/scoped_time_zone.h"
#include "util/clock.h"
#include "util/local_clock_memo.h"
#include "util/local_date_time_list.h"

// The suite's main fixes the local zone at UTC+3 without daylight saving.
namespace {

struct IsoCase {
    const char* text;
    // True for a text with Z and also for one with an offset: the offset is applied and not kept,
    // so 09:30:05+03:00 is held as 06:30:05 UTC. A text with neither is local.
    bool isUtc;
    const char* utcInstant;  // the same instant written in UTC
    // The normal form: three fraction digits, or six when there are microseconds below the
    // millisecond, with Z only for a UTC value.
    const char* writtenBack;
};

// Without this operator GoogleTest would print the struct as raw bytes, mostly pointers, in
// failure messages. It has to stay in the struct's namespace to be found.
std::ostream& operator<<(std::ostream& out, const IsoCase& c) {
    return out << c.text;
}

class ParsesIso8601 : public ::testing::TestWithParam<IsoCase> {};

// The instant is checked apart from the text written back, because a local value can be written
// back correctly and still be converted with the wrong offset.
TEST_P(ParsesIso8601, AsTheServerWritesIt) {
    const IsoCase& c = GetParam();
    const auto parsed = DateTime::parseIso8601(QString::fromUtf8(c.text));
    ASSERT_TRUE(parsed.has_value()) << c.text;
    EXPECT_EQ(parsed->isUtc(), c.isUtc);
    EXPECT_EQ(parsed->toUtc().toIso8601(), QString::fromUtf8(c.utcInstant));
    EXPECT_EQ(parsed->toIso8601(), QString::fromUtf8(c.writtenBack));
}

// Local texts are read at UTC+3, so the bare date 2024-03-15 is local midnight, 21:00 UTC the day
// before. A seventh fraction digit is cut and not rounded: .1234567 gives .123456. A negative
// offset is added to reach UTC: 01:00 at -0230 is 03:30.
INSTANTIATE_TEST_SUITE_P(
    DateTime, ParsesIso8601,
    ::testing::Values(
        IsoCase{"2024-03-15T09:30:05Z", true, "2024-03-15T09:30:05.000Z",
                "2024-03-15T09:30:05.000Z"},
        IsoCase{"2024-03-15T09:30:05.123456Z", true, "2024-03-15T09:30:05.123456Z",
                "2024-03-15T09:30:05.123456Z"},
        IsoCase{"2024-03-15T09:30:05.5", false, "2024-03-15T06:30:05.500Z",
                "2024-03-15T09:30:05.500"},
        IsoCase{"2024-03-15T09:30:05.1234567", false, "2024-03-15T06:30:05.123456Z",
                "2024-03-15T09:30:05.123456"},
        IsoCase{"2024-03-15 09:30", false, "2024-03-15T06:30:00.000Z", "2024-03-15T09:30:00.000"},
        IsoCase{"2024-03-15", false, "2024-03-14T21:00:00.000Z", "2024-03-15T00:00:00.000"},
        IsoCase{"20240315T093005", false, "2024-03-15T06:30:05.000Z", "2024-03-15T09:30:05.000"},
        IsoCase{"2024-03-15T09:30:05+03:00", true, "2024-03-15T06:30:05.000Z",
                "2024-03-15T06:30:05.000Z"},
        IsoCase{"2024-03-15T01:00:00-0230", true, "2024-03-15T03:30:00.000Z",
                "2024-03-15T03:30:00.000Z"},
        IsoCase{"2024-02-29T00:00:00z", true, "2024-02-29T00:00:00.000Z",
                "2024-02-29T00:00:00.000Z"}));

class RejectsIso8601 : public ::testing::TestWithParam<const char*> {};

TEST_P(RejectsIso8601, ThatIsNotADateTimeOrNamesOneThatDoesNotExist) {
    EXPECT_FALSE(DateTime::parseIso8601(QString::fromUtf8(GetParam())).has_value()) << GetParam();
}

// Parsing is strict where the constructors carry over: month 13, 31 April and 24:00:00 are refused
// here, while DateTime::local(2024, 13, 1) is a valid way to name January 2025. 29 February is
// refused for 2023 only because that is no leap year. A T must be followed by a time.
INSTANTIATE_TEST_SUITE_P(DateTime, RejectsIso8601,
                         ::testing::Values("", "yesterday", "2024-13-01", "2023-02-29",
                                           "2024-04-31", "2024-03-15T24:00:00", "2024-03-15T09:60",
                                           "2024-03-15T09:30:61", "2024-03-15T09:30:05+25:00",
                                           "15.03.2024", "2024-03-15T"));

TEST(DateTime, KeepsMicrosecondsThroughTheRoundTrip) {
    const auto value = DateTime::utc(2024, 3, 15, 9, 30, 5, 123, 456);
    EXPECT_EQ(value.millisecond(), 123);
    EXPECT_EQ(value.microsecond(), 456);
    // Equality also compares the zone, so this holds only because the Z in the text brings back a
    // UTC value.
    EXPECT_EQ(DateTime::parseIso8601(value.toIso8601()), value);
}

// Parts past either end move into the next larger part. Month 13 is January of the next year and
// month 0 is December of the year before; second 60 is the next minute. Day 0 is the last day of
// the month before, here 29 February because 2024 is a leap year.
TEST(DateTime, CarriesOverPartsOutOfRange) {
    EXPECT_EQ(DateTime::local(2024, 13, 1).toIso8601(), u"2025-01-01T00:00:00.000");
    EXPECT_EQ(DateTime::local(2024, 3, 15, 9, 30, 60).toIso8601(), u"2024-03-15T09:31:00.000");
    EXPECT_EQ(DateTime::local(2024, 3, 0).toIso8601(), u"2024-02-29T00:00:00.000");
    EXPECT_EQ(DateTime::utc(2023, 0, 1).toIso8601(), u"2022-12-01T00:00:00.000Z");
}

TEST(DateTime, LocalAndUtcOfTheSameInstantDifferOnlyInTheirZone) {
    const auto utc = DateTime::utc(2024, 3, 15, 6, 30);
    const auto local = utc.toLocal();
    EXPECT_TRUE(utc.isAtSameMomentAs(local));
    // Equality takes the zone into account, so code that only cares about the instant has to use
    // isAtSameMomentAs.
    EXPECT_NE(utc, local);
    EXPECT_EQ(local.hour(), 9);
    EXPECT_EQ(utc.hour(), 6);
}

TEST(DateTime, OrdersByInstantAndKnowsItsWeekday) {
    // 09:30 local is 06:30 UTC, half an hour after the left side. The order looks at the instant
    // and not at the zone.
    EXPECT_LT(DateTime::utc(2024, 3, 15, 6), DateTime::local(2024, 3, 15, 9, 30));
    EXPECT_EQ(DateTime::local(2024, 3, 15).weekday(), 5);  // a Friday
    // Weekdays count from Monday as 1 to Sunday as 7.
    EXPECT_EQ(DateTime::local(2024, 3, 17).weekday(), 7);
}

TEST(DateTime, NowComesFromTheApplicationClockInLocalTime) {
    // Declared before the ScopedClock, so that it is destroyed after it.
    ManualClock clock(DateTime::utc(2024, 1, 2, 3, 4, 5, 6, 7).microsecondsSinceEpoch());
    ScopedClock scoped(clock);
    const auto now = DateTime::now();
    EXPECT_FALSE(now.isUtc());
    EXPECT_EQ(now.toIso8601(), u"2024-01-02T06:04:05.006007");
}

// One hour in the unit of microsecondsSinceEpoch.
constexpr int64_t kHourMicros = 3'600'000'000;

TEST(ScopedTimeZone, ABerlinDayThatCrossesTheMarchChangeHasTwentyThreeHours) {
    {
        // The inner block ends this object's life, and with it Berlin time, before the last check
        // below.
        ScopedTimeZone berlin("Europe/Berlin");
        const DateTime saturday = DateTime::local(2024, 3, 30, 12);
        const DateTime sunday = DateTime::local(2024, 3, 31, 12);  // clocks go forward at 02:00
        // Day 32 of March carries over to 1 April. Adding to the day part keeps the wall clock at
        // noon, which adding hours does not do across a change.
        const DateTime monday = DateTime::local(2024, 3, 30 + 2, 12);
        // Saturday noon is 11:00 UTC at +1 and Sunday noon is 10:00 UTC at +2, so 23 hours lie
        // between them.
        EXPECT_EQ(sunday.microsecondsSinceEpoch() - saturday.microsecondsSinceEpoch(),
                  23 * kHourMicros);
        EXPECT_EQ(monday.microsecondsSinceEpoch() - sunday.microsecondsSinceEpoch(),
                  24 * kHourMicros);
        EXPECT_EQ(monday.toIso8601(), u"2024-04-01T12:00:00.000");
        // A calendar day is not 24 hours: a day after Saturday noon counted in
        // hours is Sunday 13:00.
        EXPECT_EQ(saturday.addMicroseconds(24 * kHourMicros).toIso8601(),
                  u"2024-03-31T13:00:00.000");
        EXPECT_EQ(saturday.toUtc().hour(), 11);
        EXPECT_EQ(sunday.toUtc().hour(), 10);
        EXPECT_EQ(DateTime::local(2024, 3, 31, 2, 30).hour(), 3);  // the missing hour moves on
    }
    // The suite's zone again.
    EXPECT_EQ(DateTime::local(2024, 3, 31, 12).toUtc().hour(), 9);
}

// Local time stamps around zone changes, as they are read and written today:
// any faster path through the local clock must give these exact values. A wall
// time that occurs twice (clocks set back) names the earlier instant; one that
// never occurred (clocks set forward) moves on by the change.
struct ZoneCase {
    const char* zone;
    const char* text;        // as the server sends it
    const char* utcInstant;  // the instant it names
    // Differs from the text as sent only when that wall time never occurred in the zone, apart
    // from the padding of the fraction and time.
    const char* writtenBack;
};

std::ostream& operator<<(std::ostream& out, const ZoneCase& c) {
    return out << c.zone << " " << c.text;
}

class LocalTimeAcrossZones : public ::testing::TestWithParam<ZoneCase> {};

// Each case runs four times: two passes straight through the local clock, then two with the memo
// in use. All four must agree with the same expected texts, so the memo can't change a result,
// neither when it is filled nor when it answers.
TEST_P(LocalTimeAcrossZones, ReadsAndWritesTheSameInstantAndText) {
    const ZoneCase& c = GetParam();
    // Declared first, so the zone outlasts the memo and every use of it. A memo filled under one
    // zone must not answer under another.
    ScopedTimeZone zone(c.zone);
    LocalClockMemo memo;
    for (const bool remembered : {false, true}) {
        // The optional lets the use exist in the second round only, and ends it with that round.
        std::optional<LocalClockMemo::Use> use;
        if (remembered) {
            use.emplace(memo);
        }
        // With the memo, the second pass is answered from what the first kept.
        for (int pass = 0; pass < 2; ++pass) {
            // Names the round and the pass in a failure message, since the case alone does not
            // tell which of the four runs failed.
            SCOPED_TRACE(::testing::Message() << (remembered ? "memo" : "clock") << " pass " << pass);
            const auto parsed = DateTime::parseIso8601(QString::fromUtf8(c.text));
            ASSERT_TRUE(parsed.has_value());
            EXPECT_EQ(parsed->toUtc().toIso8601(), QString::fromUtf8(c.utcInstant));
            EXPECT_EQ(parsed->toIso8601(), QString::fromUtf8(c.writtenBack));
            // Written back and read again, it names the same instant.
            const auto again = DateTime::parseIso8601(parsed->toIso8601());
            ASSERT_TRUE(again.has_value());
            // Only the instant is compared. For a time in a gap the text written back is already
            // the moved one, so it differs from the text first read.
            EXPECT_EQ(again->toUtc().toIso8601(), QString::fromUtf8(c.utcInstant));
        }
    }
}

// A time in a gap is read with the offset from before the change and written with the one after.
// Berlin 02:30 is read at +1 as 01:30 UTC and written at +2 as 03:30. The gap need not be an hour:
// Lord Howe moves 02:15 by thirty minutes to 02:45, and Apia moves by a whole day. Istanbul in
// 1900 has an offset with seconds, +1:56:56. The London row lies before 1970 and has a fraction,
// so its count since the epoch is negative. The row for 2099 needs the summer rule to go on that
// far.
INSTANTIATE_TEST_SUITE_P(
    DateTime, LocalTimeAcrossZones,
    ::testing::Values(ZoneCase{"Europe/Istanbul", "2024-03-15T09:30:05.123456",
                               "2024-03-15T06:30:05.123456Z", "2024-03-15T09:30:05.123456"},
                      ZoneCase{"Europe/Istanbul", "2016-09-07T00:00:00", "2016-09-06T21:00:00.000Z",
                               "2016-09-07T00:00:00.000"},
                      ZoneCase{"Europe/Istanbul", "2015-03-29T03:30:00", "2015-03-29T01:30:00.000Z",
                               "2015-03-29T04:30:00.000"},
                      ZoneCase{"Europe/Istanbul", "1900-06-01T12:00:00", "1900-06-01T10:03:04.000Z",
                               "1900-06-01T12:00:00.000"},
                      ZoneCase{"Europe/Berlin", "2024-03-31T01:59:59.999999",
                               "2024-03-31T00:59:59.999999Z", "2024-03-31T01:59:59.999999"},
                      ZoneCase{"Europe/Berlin", "2024-03-31T02:00:00", "2024-03-31T01:00:00.000Z",
                               "2024-03-31T03:00:00.000"},
                      ZoneCase{"Europe/Berlin", "2024-03-31T02:30:00", "2024-03-31T01:30:00.000Z",
                               "2024-03-31T03:30:00.000"},
                      ZoneCase{"Europe/Berlin", "2024-03-31T03:00:00", "2024-03-31T01:00:00.000Z",
                               "2024-03-31T03:00:00.000"},
                      ZoneCase{"Europe/Berlin", "2024-10-27T01:59:59", "2024-10-26T23:59:59.000Z",
                               "2024-10-27T01:59:59.000"},
                      ZoneCase{"Europe/Berlin", "2024-10-27T03:00:00", "2024-10-27T02:00:00.000Z",
                               "2024-10-27T03:00:00.000"},
                      ZoneCase{"America/New_York", "2024-03-10T02:30:00",
                               "2024-03-10T07:30:00.000Z", "2024-03-10T03:30:00.000"},
                      ZoneCase{"America/New_York", "2099-07-04T12:00:00",
                               "2099-07-04T16:00:00.000Z", "2099-07-04T12:00:00.000"},
                      ZoneCase{"America/St_Johns", "2024-11-03T00:30:00",
                               "2024-11-03T03:00:00.000Z", "2024-11-03T00:30:00.000"},
                      ZoneCase{"Australia/Lord_Howe", "2024-10-06T02:15:00",
                               "2024-10-05T15:45:00.000Z", "2024-10-06T02:45:00.000"},
                      ZoneCase{"Pacific/Apia", "2011-12-29T23:59:59", "2011-12-30T09:59:59.000Z",
                               "2011-12-29T23:59:59.000"},
                      // The day the zone skipped.
                      ZoneCase{"Pacific/Apia", "2011-12-30T12:00:00", "2011-12-30T22:00:00.000Z",
                               "2011-12-31T12:00:00.000"},
                      // Twice: the earlier instant.
                      ZoneCase{"Europe/Berlin", "2024-10-27T02:30:00", "2024-10-27T00:30:00.000Z",
                               "2024-10-27T02:30:00.000"},
                      ZoneCase{"America/New_York", "2024-11-03T01:30:00",
                               "2024-11-03T05:30:00.000Z", "2024-11-03T01:30:00.000"},
                      // An offset changed outside daylight saving: a quarter of an hour skipped.
                      ZoneCase{"Asia/Kathmandu", "1986-01-01T00:10:00", "1985-12-31T18:40:00.000Z",
                               "1986-01-01T00:25:00.000"},
                      ZoneCase{"Europe/London", "1969-12-31T23:59:59.999",
                               "1969-12-31T22:59:59.999Z", "1969-12-31T23:59:59.999"},
                      ZoneCase{"UTC", "2024-02-29T23:59:59.999999", "2024-02-29T23:59:59.999999Z",
                               "2024-02-29T23:59:59.999999"},
                      ZoneCase{"UTC", "1970-01-01", "1970-01-01T00:00:00.000Z",
                               "1970-01-01T00:00:00.000"}));

// The system reads such a wall clock from its last answer: whatever was
// converted before, it names the same instant.
TEST(DateTime, AWallClockThatOccursTwiceNamesTheSameInstantWhateverCameBefore) {
    struct Before {
        const char* what;
        // A function and not a value, so that the conversion runs inside the loop, under Berlin
        // time and directly before the check, and not while the table is being built.
        DateTime (*convert)();
    };
    const Before befores[] = {
        {"nothing", [] { return DateTime::local(2024, 10, 27, 2, 30); }},
        {"after the change", [] { return DateTime::local(2024, 10, 27, 3, 30); }},
        {"before the change", [] { return DateTime::local(2024, 10, 27, 1, 30); }},
        {"in winter", [] { return DateTime::local(2024, 12, 1, 12); }},
        {"in summer", [] { return DateTime::local(2024, 7, 1, 12); }},
        {"an instant after the change",
         [] { return DateTime::utc(2024, 10, 27, 1, 30).toLocal(); }},
    };
    ScopedTimeZone zone("Europe/Berlin");
    for (const Before& before : befores) {
        // The result is dropped on purpose: the call matters only for what it leaves behind in the
        // system's local clock.
        before.convert();
        // 02:30 occurs at 00:30 UTC in summer time and again at 01:30 UTC in winter time. The
        // earlier one is expected after every kind of conversion.
        EXPECT_EQ(DateTime::local(2024, 10, 27, 2, 30).toUtc().toIso8601(),
                  u"2024-10-27T00:30:00.000Z"_qs)
            << before.what;
    }
}

struct ListCase {
    const char* zone;
    // Year, month, day, hour and minute, with seconds and one more part optional: the cases have
    // five, six or seven numbers. The list has no zone and is read as local time.
    const char* list;  // the server's list form, as JSON
    const char* utcInstant;
};

std::ostream& operator<<(std::ostream& out, const ListCase& c) {
    return out << c.zone << " " << c.list;
}

class LocalListTimeAcrossZones : public ::testing::TestWithParam<ListCase> {};

TEST_P(LocalListTimeAcrossZones, NamesTheSameInstant) {
    const ListCase& c = GetParam();
    ScopedTimeZone zone(c.zone);
    // The list is wrapped in a record because listOrIsoDateTime looks its value up by key.
    const Json record{{"at", Json::parse(c.list)}};
    LocalClockMemo memo;
    // The first round asks the local clock, the second fills the empty memo and the third can be
    // answered from it.
    for (const bool remembered : {false, true, true}) {
        std::optional<LocalClockMemo::Use> use;
        if (remembered) {
            use.emplace(memo);
        }
        const std::optional<DateTime> parsed = listOrIsoDateTime(record, "at");
        ASSERT_TRUE(parsed.has_value());
        EXPECT_FALSE(parsed->isUtc());
        EXPECT_EQ(parsed->toUtc().toIso8601(), QString::fromUtf8(c.utcInstant))
            << (remembered ? "memo" : "clock");
    }
}

// Parts carry over before the zone is applied. In Berlin [2024,3,31,1,60,0] becomes 02:00, which
// is missing that day, and so names 01:00 UTC. In Istanbul second 60 of the year's last minute
// becomes midnight, 21:00 UTC. New York's 02:30 comes after the repeated hour, so it is read at -5
// and gives 07:30 UTC.
INSTANTIATE_TEST_SUITE_P(
    DateTime, LocalListTimeAcrossZones,
    ::testing::Values(ListCase{"Europe/Berlin", "[2024,3,31,2,30]", "2024-03-31T01:30:00.000Z"},
                      ListCase{"Europe/Berlin", "[2024,3,31,1,60,0]", "2024-03-31T01:00:00.000Z"},
                      ListCase{"Europe/Berlin", "[2024,10,27,3,0,15]", "2024-10-27T02:00:15.000Z"},
                      ListCase{"Europe/Istanbul", "[2024,12,31,23,59,60]", "2024-12-31T21:00:00.000Z"},
                      ListCase{"America/New_York", "[2024,11,3,2,30,0,0]", "2024-11-03T07:30:00.000Z"}));

// A memo answers only while it is in use: once its batch is over, the local
// clock is asked again and follows a zone that changed meanwhile.
TEST(LocalClockMemo, AnswersOnlyWhileInUse) {
    // Declared outside the block, so it still exists, with whatever it kept from Berlin, when the
    // zone is Istanbul.
    LocalClockMemo memo;
    {
        ScopedTimeZone berlin("Europe/Berlin");
        // Created after the zone and so destroyed before it: the memo is out of use by the time
        // the zone changes back.
        const LocalClockMemo::Use use(memo);
        EXPECT_EQ(DateTime::local(2024, 7, 1, 12).toUtc().hour(), 10);
        EXPECT_EQ(DateTime::utc(2024, 7, 1, 10).toLocal().hour(), 12);
        EXPECT_EQ(LocalClockMemo::current(), &memo);
    }
    EXPECT_EQ(LocalClockMemo::current(), nullptr);
    ScopedTimeZone istanbul("Europe/Istanbul");
    // The same wall time as in the block above. An answer left over from Berlin would give 10
    // here, and 12 in the next check.
    EXPECT_EQ(DateTime::local(2024, 7, 1, 12).toUtc().hour(), 9);
    EXPECT_EQ(DateTime::utc(2024, 7, 1, 10).toLocal().hour(), 13);
}

}  // namespace
