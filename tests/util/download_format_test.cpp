// The short texts of download progress at their unit and rounding edges.

#include "util/download_format.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cmath>

#include "support/gtest_printers.h"

namespace {

struct BytesRow {
    // Becomes part of the test's name, so it may hold only letters, digits and underscores and
    // must be unique in its table.
    std::string name;
    double bytes;
    QString text;
};

class FormatBytes : public ::testing::TestWithParam<BytesRow> {};

// The unit depends on the unrounded size, so a value just under a limit stays in the smaller unit
// even if it rounds up to the limit.
TEST_P(FormatBytes, PicksTheUnitBeforeRounding) {
    EXPECT_EQ(formatBytes(GetParam().bytes), GetParam().text);
}

// 1048575 bytes are 1023.999 KB, written as 1.024,0 KB and not as 1,0 MB. Bytes have no decimals
// and larger units have one, with a half rounded up: 3.25 GB gives 3,3. Above terabytes the number
// just grows: 2 to the power of 52 is 4.096,0 TB.
INSTANTIATE_TEST_SUITE_P(
    Edges, FormatBytes,
    ::testing::Values(BytesRow{"zero", 0, u"0 B"_qs}, BytesRow{"negative", -5, u"0 B"_qs},
                      BytesRow{"oneByte", 1, u"1 B"_qs},
                      BytesRow{"justUnderAKilobyte", 1023, u"1.023 B"_qs},
                      BytesRow{"fractionRoundsUpWithinBytes", 1023.6, u"1.024 B"_qs},
                      BytesRow{"oneKilobyte", 1024, u"1,0 KB"_qs},
                      BytesRow{"oneAndAHalfKilobytes", 1536, u"1,5 KB"_qs},
                      BytesRow{"justUnderAMegabyte", 1048575, u"1.024,0 KB"_qs},
                      BytesRow{"oneMegabyte", 1048576, u"1,0 MB"_qs},
                      BytesRow{"gigabytes", 3.25 * 1073741824.0, u"3,3 GB"_qs},
                      BytesRow{"terabytesAreTheLargestUnit", std::pow(2.0, 52), u"4.096,0 TB"_qs}),
    [](const auto& row) { return row.param.name; });

TEST(FormatSpeed, IsBytesPerSecondOrNothing) {
    EXPECT_EQ(formatSpeed(1048576), u"1,0 MB/sn"_qs);
    EXPECT_EQ(formatSpeed(512), u"512 B/sn"_qs);
    EXPECT_EQ(formatSpeed(0), QString());
    EXPECT_EQ(formatSpeed(-1), QString());
}

// The bytes left come first, then the bytes per second. 7,500,000 bytes at 1000 per second are
// 7500 seconds, two hours and five minutes.
TEST(FormatEta, RoundsTheSecondsLeftHalfAwayFromZero) {
    EXPECT_EQ(formatEta(10 * 1048576, 1048576), u"10sn"_qs);
    EXPECT_EQ(formatEta(3, 2), u"2sn"_qs);  // 1.5 s
    EXPECT_EQ(formatEta(5, 4), u"1sn"_qs);  // 1.25 s
    EXPECT_EQ(formatEta(7500LL * 1000, 1000), u"2sa 5dk"_qs);
}

// With no speed the division has no usable result, and with nothing left there is no time to show,
// so each gives an empty text.
TEST(FormatEta, IsNothingWithoutSpeedOrBytesLeft) {
    EXPECT_EQ(formatEta(1000, 0), QString());
    EXPECT_EQ(formatEta(1000, -3), QString());
    EXPECT_EQ(formatEta(0, 1000), QString());
    EXPECT_EQ(formatEta(-10, 1000), QString());
}

TEST(FormatEta, ACrawlingSpeedStillGivesAText) {
    // The quotient is past the range of a double, let alone of a whole number of seconds, so it
    // must be bounded before it is converted. Only the ending is checked: dk comes last only in
    // the form with hours.
    EXPECT_TRUE(formatEta(INT64_MAX, 1e-300).endsWith(u"dk"_qs));
}

struct DurationRow {
    std::string name;
    std::chrono::microseconds duration;
    QString text;
};

class FormatDuration : public ::testing::TestWithParam<DurationRow> {};

// The fraction is cut here, unlike in formatEta: 59999 milliseconds stay 59sn and do not become a
// minute. From 3600 seconds on the text has hours and minutes only, so 7500 seconds give 2sa 5dk.
// A negative duration reads as zero.
TEST_P(FormatDuration, CutsTheFractionAndDropsSecondsFromAnHourOn) {
    EXPECT_EQ(formatDuration(GetParam().duration), GetParam().text);
}

INSTANTIATE_TEST_SUITE_P(
    Edges, FormatDuration,
    ::testing::Values(DurationRow{"zero", std::chrono::seconds(0), u"0sn"_qs},
                      DurationRow{"seconds", std::chrono::seconds(45), u"45sn"_qs},
                      DurationRow{"fractionCut", std::chrono::milliseconds(59999), u"59sn"_qs},
                      DurationRow{"oneMinute", std::chrono::seconds(60), u"1dk 0sn"_qs},
                      DurationRow{"minutesAndSeconds", std::chrono::seconds(187), u"3dk 7sn"_qs},
                      DurationRow{"justUnderAnHour", std::chrono::seconds(3599), u"59dk 59sn"_qs},
                      DurationRow{"oneHour", std::chrono::seconds(3600), u"1sa 0dk"_qs},
                      DurationRow{"hoursAndMinutes", std::chrono::seconds(7500), u"2sa 5dk"_qs},
                      DurationRow{"negativeReadsZero", std::chrono::seconds(-5), u"0sn"_qs}),
    [](const auto& row) { return row.param.name; });

struct CompletedRow {
    std::string name;
    // Either time may be missing, and then the text has no span.
    std::optional<DateTime> startedAt;
    std::optional<DateTime> completedAt;
    QString text;
};

class FormatCompleted : public ::testing::TestWithParam<CompletedRow> {};

// The size is the same for every row, so all the texts end in 1,0 MB and differ only in the part
// about the span.
TEST_P(FormatCompleted, ShowsOnlyASpanThatCanBeTrue) {
    EXPECT_EQ(formatCompleted(GetParam().startedAt, GetParam().completedAt, 1048576),
              GetParam().text);
}

const DateTime kDownloadStart = DateTime::utc(2024, 3, 5, 9, 30);

// An end before the start drops the span altogether, although formatDuration alone would turn the
// negative value into 0sn. Equal times are a valid span and do show 0sn. The span is taken between
// instants: the local start and the UTC end have wall clocks three hours apart, yet give 45
// seconds.
INSTANTIATE_TEST_SUITE_P(
    Spans, FormatCompleted,
    ::testing::Values(
        CompletedRow{"minutesAndSeconds", kDownloadStart, kDownloadStart.addMicroseconds(150'000'000),
                     u"2dk 30sn içinde tamamlandı • 1,0 MB"_qs},
        CompletedRow{"sameInstant", kDownloadStart, kDownloadStart,
                     u"0sn içinde tamamlandı • 1,0 MB"_qs},
        // The same instant written as UTC and as local time is one span.
        CompletedRow{"zonesMixed", kDownloadStart.toLocal(),
                     kDownloadStart.addMicroseconds(45'000'000).toUtc(),
                     u"45sn içinde tamamlandı • 1,0 MB"_qs},
        CompletedRow{"endBeforeStart", kDownloadStart,
                     kDownloadStart.addMicroseconds(-3'450'000'000LL), u"Tamamlandı • 1,0 MB"_qs},
        CompletedRow{"noStart", std::nullopt, kDownloadStart, u"Tamamlandı • 1,0 MB"_qs},
        CompletedRow{"noEnd", kDownloadStart, std::nullopt, u"Tamamlandı • 1,0 MB"_qs}),
    [](const auto& row) { return row.param.name; });

}  // namespace
