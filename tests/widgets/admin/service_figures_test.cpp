// What a service tile makes of a status's figures.

#include "widgets/admin/service_figures.h"

#include <gtest/gtest.h>

#include "support/gtest_printers.h"
#include "widgets/admin/usage_bar.h"

namespace {

struct UptimeRow {
    std::string name;
    int64_t seconds;
    QString text;
};

class ServiceUptime : public ::testing::TestWithParam<UptimeRow> {};

TEST_P(ServiceUptime, IsCutDownToWholeUnits) {
    EXPECT_EQ(ServiceFigures::uptimeText(GetParam().seconds), GetParam().text);
}

INSTANTIATE_TEST_SUITE_P(Durations, ServiceUptime,
                         ::testing::Values(UptimeRow{"dayAndHour", 90061, u"1g 1s"_qs},
                                           UptimeRow{"hourAndMinute", 3660, u"1s 1dk"_qs},
                                           UptimeRow{"underAMinute", 59, u"0dk"_qs},
                                           UptimeRow{"justUnderADay", 86399, u"23s 59dk"_qs},
                                           UptimeRow{"manyDays", 10 * 86400 + 7200, u"10g 2s"_qs}),
                         [](const auto& row) { return row.param.name; });

TEST(ServiceFigures, CpuShowsOneDecimalAndTheSystemFigureWhenKnown) {
    MicroserviceStatus status;
    EXPECT_EQ(ServiceFigures::cpu(status), std::nullopt);
    status.processCpuPercent = 12.34;
    EXPECT_EQ(ServiceFigures::cpu(status)->text, u"%12.3"_qs);
    status.systemCpuPercent = 45.6;
    EXPECT_EQ(ServiceFigures::cpu(status)->text, u"%12.3 (sistem %46)"_qs);
    EXPECT_DOUBLE_EQ(ServiceFigures::cpu(status)->value, 12.34);
}

TEST(ServiceFigures, RamWithoutAMaximumIsTheUsedFigureAtZero) {
    MicroserviceStatus status;
    status.heapUsedMb = 256.4;
    const auto unknownMax = ServiceFigures::ram(status);
    EXPECT_EQ(unknownMax->text, u"256 MB"_qs);
    EXPECT_EQ(unknownMax->value, 0);
    status.heapMaxMb = 1024;
    EXPECT_EQ(ServiceFigures::ram(status)->text, u"256 / 1024 MB"_qs);
    EXPECT_NEAR(ServiceFigures::ram(status)->value, 25.04, 0.01);
}

TEST(ServiceFigures, DiskNeedsBothFiguresAndAPositiveTotal) {
    MicroserviceStatus status;
    status.diskFreeGb = 60;
    EXPECT_EQ(ServiceFigures::disk(status), std::nullopt);
    status.diskTotalGb = 0;
    EXPECT_EQ(ServiceFigures::disk(status), std::nullopt);
    status.diskTotalGb = 100;
    EXPECT_EQ(ServiceFigures::disk(status)->text, u"40 / 100 GB"_qs);
    EXPECT_DOUBLE_EQ(ServiceFigures::disk(status)->value, 40);
}

TEST(ServiceFigures, BarsTurnAmberAt65AndRedAt85AndNeverOverfill) {
    EXPECT_EQ(ServiceFigures::usageColor(64.9), QColor::fromRgba(ServiceFigures::kGreen));
    EXPECT_EQ(ServiceFigures::usageColor(65), QColor::fromRgba(ServiceFigures::kAmber));
    EXPECT_EQ(ServiceFigures::usageColor(84.9), QColor::fromRgba(ServiceFigures::kAmber));
    EXPECT_EQ(ServiceFigures::usageColor(85), QColor::fromRgba(ServiceFigures::kRed));
    EXPECT_EQ(UsageBar(u"RAM"_qs, 140, u"x"_qs).fill(), 1.0);
    EXPECT_EQ(UsageBar(u"RAM"_qs, -5, u"x"_qs).fill(), 0.0);
}

}  // namespace
