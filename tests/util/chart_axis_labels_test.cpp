// The day-by-day charts' axis rules as tables: which positions carry a bottom
// label for a number of days, the "d.M" day labels, the left-axis values and
// the bar widths.

#include "util/chart_axis_labels.h"

#include <gtest/gtest.h>

#include <vector>

#include "support/gtest_printers.h"

namespace {

// One table row: a number of days, the expected step and the positions expected to carry a label.
struct LabelledRow {
    int rows;
    int step;
    std::vector<int> labelled;
};

// Probes one position beyond each end, from -1 to rows, so a label outside 0 to rows - 1 would
// show up in the result.
std::vector<int> chartLabelledPositions(int rows) {
    std::vector<int> positions;
    for (int i = -1; i <= rows; ++i) {
        if (ChartAxisLabels::isLabelled(i, rows)) {
            positions.push_back(i);
        }
    }
    return positions;
}

// The expected step is rows / 6 rounded up and at least 1: 30 days give 5, 31 give 6, 181 give 31.
TEST(ChartAxisLabels, LabelsAboutSixDaysWhateverTheSpan) {
    const LabelledRow rows[] = {
        {0, 1, {}},
        {1, 1, {0}},
        {6, 1, {0, 1, 2, 3, 4, 5}},
        {7, 2, {0, 2, 4, 6}},
        {30, 5, {0, 5, 10, 15, 20, 25}},
        {31, 6, {0, 6, 12, 18, 24, 30}},
        {90, 15, {0, 15, 30, 45, 60, 75}},
        {181, 31, {0, 31, 62, 93, 124, 155}},
    };
    for (const LabelledRow& row : rows) {
        EXPECT_EQ(ChartAxisLabels::step(row.rows), row.step) << row.rows << " rows";
        EXPECT_EQ(chartLabelledPositions(row.rows), row.labelled) << row.rows << " rows";
    }
    EXPECT_EQ(ChartAxisLabels::step(6000), 1000);
    // 6001 / 6 rounds up to 1001, the first step the limit cuts.
    EXPECT_EQ(ChartAxisLabels::step(6001), 1000) << "never more than 1000";
}

// The day is taken as written: 23:30 with a Z stays 3 May, whatever the local zone. 30 February
// gives an empty label instead of rolling over into March.
TEST(ChartAxisLabels, DayLabelsAreDayAndMonthWithoutLeadingZeros) {
    const std::pair<const char*, const char*> rows[] = {
        {"2024-05-03", "3.5"},
        {"2024-12-25", "25.12"},
        {"2024-05-03T23:30:00", "3.5"},
        {"2024-05-03T23:30:00Z", "3.5"},
        {"2024-02-30", ""},
        {"3 Mayıs", ""},
        {"", ""},
    };
    for (const auto& [text, label] : rows) {
        EXPECT_EQ(ChartAxisLabels::dayMonth(QString::fromUtf8(text)), QString::fromUtf8(label))
            << text;
    }
}

// Halves go up in size, so 12.5 gives 13 and 1500 gives 2k, and -0.4 loses its sign. -1e25 lies
// far beyond 64-bit integers, so the text cannot come from a conversion to one.
TEST(ChartAxisLabels, LeftValuesDropDecimalsAndCountThousandsInK) {
    const std::pair<double, const char*> rows[] = {
        {0, "0"},      {999, "999"},   {12.5, "13"},    {-0.4, "0"},   {1000, "1k"},
        {1500, "2k"},  {12000, "12k"}, {-3000, "-3k"},  {-999, "-999"},
        {-1e25, "-10000000000000000000000k"},
    };
    for (const auto& [value, text] : rows) {
        EXPECT_EQ(ChartAxisLabels::compactValue(value), QString::fromLatin1(text)) << value;
    }
}

TEST(ChartAxisLabels, BarsNarrowAsTheDaysGrow) {
    const std::pair<int, int> rows[] = {{6, 7}, {7, 7}, {30, 7}, {31, 4}, {60, 4}, {61, 2}, {181, 2}};
    for (const auto& [days, width] : rows) {
        EXPECT_EQ(ChartAxisLabels::barWidth(days), width) << days << " rows";
    }
}

}  // namespace
