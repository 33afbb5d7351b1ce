#include "util/date_time.h"

#include <gtest/gtest.h>

#include "support/scoped_time_zone.h"
#include "util/clock.h"

// The suite's main fixes the local zone at UTC+3 without daylight saving.
namespace {

struct IsoCase {
    const char* text;
    bool isUtc;
    const char* utcInstant;  // the same instant written in UTC
    const char* writtenBack;
};

std::ostream& operator<<(std::ostream& out, const IsoCase& c) {
    return out << c.text;
}

class ParsesIso8601 : public ::testing::TestWithParam<IsoCase> {};

TEST_P(ParsesIso8601, AsTheServerWritesIt) {
    const IsoCase& c = GetParam();
    const auto parsed = DateTime::parseIso8601(QString::fromUtf8(c.text));
    ASSERT_TRUE(parsed.has_value()) << c.text;
    EXPECT_EQ(parsed->isUtc(), c.isUtc);
    EXPECT_EQ(parsed->toUtc().toIso8601(), QString::fromUtf8(c.utcInstant));
    EXPECT_EQ(parsed->toIso8601(), QString::fromUtf8(c.writtenBack));
}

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

INSTANTIATE_TEST_SUITE_P(DateTime, RejectsIso8601,
                         ::testing::Values("", "yesterday", "2024-13-01", "2023-02-29",
                                           "2024-04-31", "2024-03-15T24:00:00", "2024-03-15T09:60",
                                           "2024-03-15T09:30:61", "2024-03-15T09:30:05+25:00",
                                           "15.03.2024", "2024-03-15T"));

TEST(DateTime, KeepsMicrosecondsThroughTheRoundTrip) {
    const auto value = DateTime::utc(2024, 3, 15, 9, 30, 5, 123, 456);
    EXPECT_EQ(value.millisecond(), 123);
    EXPECT_EQ(value.microsecond(), 456);
    EXPECT_EQ(DateTime::parseIso8601(value.toIso8601()), value);
}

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
    EXPECT_NE(utc, local);
    EXPECT_EQ(local.hour(), 9);
    EXPECT_EQ(utc.hour(), 6);
}

TEST(DateTime, OrdersByInstantAndKnowsItsWeekday) {
    EXPECT_LT(DateTime::utc(2024, 3, 15, 6), DateTime::local(2024, 3, 15, 9, 30));
    EXPECT_EQ(DateTime::local(2024, 3, 15).weekday(), 5);  // a Friday
    EXPECT_EQ(DateTime::local(2024, 3, 17).weekday(), 7);
}

TEST(DateTime, NowComesFromTheApplicationClockInLocalTime) {
    ManualClock clock(DateTime::utc(2024, 1, 2, 3, 4, 5, 6, 7).microsecondsSinceEpoch());
    ScopedClock scoped(clock);
    const auto now = DateTime::now();
    EXPECT_FALSE(now.isUtc());
    EXPECT_EQ(now.toIso8601(), u"2024-01-02T06:04:05.006007");
}

constexpr int64_t kHourMicros = 3'600'000'000;

TEST(ScopedTimeZone, ABerlinDayThatCrossesTheMarchChangeHasTwentyThreeHours) {
    {
        ScopedTimeZone berlin("Europe/Berlin");
        const DateTime saturday = DateTime::local(2024, 3, 30, 12);
        const DateTime sunday = DateTime::local(2024, 3, 31, 12);  // clocks go forward at 02:00
        const DateTime monday = DateTime::local(2024, 3, 30 + 2, 12);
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

}  // namespace
