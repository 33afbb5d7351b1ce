#include <gtest/gtest.h>

#include "util/date_format.h"
#include "util/turkish_format.h"

namespace {

struct NumberCase {
    double value;
    int decimals;
    const char* text;
};

std::ostream& operator<<(std::ostream& out, const NumberCase& c) {
    return out << c.value << " with " << c.decimals;
}

class TurkishNumber : public ::testing::TestWithParam<NumberCase> {};

TEST_P(TurkishNumber, GroupsThousandsWithDotsAndDecimalsWithAComma) {
    const NumberCase& c = GetParam();
    EXPECT_EQ(TurkishFormat::number(c.value, c.decimals), QString::fromUtf8(c.text));
}

INSTANTIATE_TEST_SUITE_P(
    Format, TurkishNumber,
    ::testing::Values(NumberCase{1234.5, 2, "1.234,50"}, NumberCase{0, 2, "0,00"},
                      NumberCase{-50, 2, "-50,00"}, NumberCase{1000000, 2, "1.000.000,00"},
                      NumberCase{999.995, 2, "1.000,00"}, NumberCase{-0.001, 2, "0,00"},
                      NumberCase{1234567.891, 0, "1.234.568"}, NumberCase{12.25, 1, "12,3"},
                      NumberCase{-1234.5, 2, "-1.234,50"}, NumberCase{100, 0, "100"},
                      NumberCase{1.005, 2, "1,01"}, NumberCase{2.675, 2, "2,68"}));

TEST(TurkishFormat, MoneyPutsTheSignAfterTheNumberAndNegativesNeverInParentheses) {
    EXPECT_EQ(TurkishFormat::money(1234.5), u"1.234,50 ₺");
    EXPECT_EQ(TurkishFormat::money(-50), u"-50,00 ₺");
    EXPECT_EQ(TurkishFormat::money(0), u"0,00 ₺");
    EXPECT_EQ(TurkishFormat::money(1150, QStringLiteral("TRY")), u"1.150,00 TRY");
}

TEST(TurkishFormat, LiraBeforeTheNumberWithTheMinusInFront) {
    const struct {
        double value;
        int decimals;
        const char* text;
    } rows[] = {
        {1200, 2, "₺1.200,00"},
        {-1200, 2, "-₺1.200,00"},
        {123456.5, 0, "₺123.457"},
        {-0.004, 2, "₺0,00"},
        {0, 0, "₺0"},
        {1e40, 2, "-"},
    };
    for (const auto& row : rows) {
        EXPECT_EQ(TurkishFormat::liraPrefixed(row.value, row.decimals), QString::fromUtf8(row.text))
            << row.value;
    }
}

TEST(TurkishFormat, PercentTagsCarryTheirSignAndAPoint) {
    const struct {
        double value;
        int decimals;
        const char* text;
    } rows[] = {
        {0, 1, "+0.0%"}, {-3.46, 1, "-3.5%"}, {12.25, 1, "+12.3%"}, {12, 0, "+12%"}, {-20, 0, "-20%"},
        {1e40, 1, "-"},
    };
    for (const auto& row : rows) {
        EXPECT_EQ(TurkishFormat::signedPercent(row.value, row.decimals), QString::fromUtf8(row.text))
            << row.value;
    }
}

TEST(DateFormat, TheApplicationFormatsShowTheValueInItsOwnZone) {
    const auto local = DateTime::local(2024, 3, 15, 9, 30, 5);
    EXPECT_EQ(dateFormat().format(local), u"15.03.2024");
    EXPECT_EQ(dateFormatDetailed().format(local), u"15.03.2024 09:30:05");
    EXPECT_EQ(dateFormatOnlyTime().format(local), u"09:30:05");
    EXPECT_EQ(monthYearFormat().format(local), u"03.2024");
    EXPECT_EQ(dateFormatWithDay().format(local), u"15.03.2024 Cuma");
    EXPECT_EQ(dateFormatDetailed().format(DateTime::utc(2024, 3, 15, 23, 59, 59)),
              u"15.03.2024 23:59:59");
}

TEST(DateFormat, WeekdaysAreTurkish) {
    QStringList names;
    for (int day = 11; day <= 17; ++day) {
        names << dateFormatWithDay().format(DateTime::local(2024, 3, day)).section(u' ', 1);
    }
    EXPECT_EQ(names, (QStringList{u"Pazartesi"_qs, u"Salı"_qs, u"Çarşamba"_qs, u"Perşembe"_qs,
                                  u"Cuma"_qs, u"Cumartesi"_qs, u"Pazar"_qs}));
}

}  // namespace
