/*
 * Checks how amounts, dates and schedules are written for Turkish readers. Most tests walk a table
 * of values and expected texts, and compare the complete string, so separators, signs and spacing
 * all count. The number rows come first because the money functions show the same grouping and
 * rounding with a currency added. Several functions differ only in what they do with a value that
 * Decimal cannot hold: some write it in C notation, others give a dash. The date tests at the end
 * cover both the TurkishFormat functions and the shared DateFormat objects.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "util/date_format.h"
#include "util/decimal.h"
#include "util/turkish_format.h"

namespace {

struct NumberCase {
    double value;
    int decimals;
    const char* text;
};

// GoogleTest uses this to describe a failing row; without it the parameter would be printed as raw
// bytes. It has to stay in the namespace of NumberCase to be found.
std::ostream& operator<<(std::ostream& out, const NumberCase& c) {
    return out << c.value << " with " << c.decimals;
}

class TurkishNumber : public ::testing::TestWithParam<NumberCase> {};

// The expected text is read as UTF-8 and compared whole, so the number of decimals is exact: zeros
// are filled in up to c.decimals.
TEST_P(TurkishNumber, GroupsThousandsWithDotsAndDecimalsWithAComma) {
    const NumberCase& c = GetParam();
    EXPECT_EQ(TurkishFormat::number(c.value, c.decimals), QString::fromUtf8(c.text));
}

// Halves go away from zero, so 12.25 with one decimal is 12,3 and not the even 12,2. The rounding
// follows the decimal digits as written: 1.005 is stored as a double slightly below that value and
// must still give 1,01. A negative value that rounds to zero loses its minus, and 999.995 carries
// over into a new group.
INSTANTIATE_TEST_SUITE_P(
    Format, TurkishNumber,
    ::testing::Values(NumberCase{1234.5, 2, "1.234,50"}, NumberCase{0, 2, "0,00"},
                      NumberCase{-50, 2, "-50,00"}, NumberCase{1000000, 2, "1.000.000,00"},
                      NumberCase{999.995, 2, "1.000,00"}, NumberCase{-0.001, 2, "0,00"},
                      NumberCase{1234567.891, 0, "1.234.568"}, NumberCase{12.25, 1, "12,3"},
                      NumberCase{-1234.5, 2, "-1.234,50"}, NumberCase{100, 0, "100"},
                      NumberCase{1.005, 2, "1,01"}, NumberCase{2.675, 2, "2,68"}));

// The default is the lira sign with two decimals. A currency passed in is appended as given, so
// "TRY" stays "TRY" here; turning codes into signs is the task of currencySign.
TEST(TurkishFormat, MoneyPutsTheSignAfterTheNumberAndNegativesNeverInParentheses) {
    EXPECT_EQ(TurkishFormat::money(1234.5), u"1.234,50 ₺");
    EXPECT_EQ(TurkishFormat::money(-50), u"-50,00 ₺");
    EXPECT_EQ(TurkishFormat::money(0), u"0,00 ₺");
    EXPECT_EQ(TurkishFormat::money(1150, QStringLiteral("TRY")), u"1.150,00 TRY");
}

// The fallback keeps the C form, with a point and no grouping, and ignores both decimal counts:
// 1e39 with at least two decimals is still "1e+39". Within range, maxDecimals rounds and
// minDecimals pads, so 3 becomes "3,00" when both are 2. NaN and infinity take the fallback too.
TEST(TurkishFormat, NumberUpToOrPlainFallsBackToACNumberBeyondDecimal) {
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    const struct {
        double value;
        int maxDecimals;
        int minDecimals;
        const char* text;
    } rows[] = {
        {12250.5, 6, 0, "12.250,5"},
        {1234.567, 2, 2, "1.234,57"},
        {3, 2, 2, "3,00"},
        {-2.5, 0, 0, "-3"},
        {1.5e39, 2, 0, "1.5e+39"},
        {1e39, 2, 2, "1e+39"},
        {-1e40, 2, 2, "-1e+40"},
        {nan, 0, 0, "nan"},
        {-inf, 2, 0, "-inf"},
    };
    for (const auto& row : rows) {
        EXPECT_EQ(TurkishFormat::numberUpToOrPlain(row.value, row.maxDecimals, row.minDecimals),
                  QString::fromUtf8(row.text))
            << row.value;
    }
}

// For 1e40 the dash stands alone, without a currency sign. A small negative such as -0.004 rounds
// to zero and shows no minus.
TEST(TurkishFormat, CardMoneyPutsTheSignAfterAndADashWhereDecimalCannotHoldIt) {
    const struct {
        double value;
        int decimals;
        const char* text;
    } rows[] = {
        {1200, 2, "1.200,00 ₺"},
        {-1200, 2, "-1.200,00 ₺"},
        {123456.5, 0, "123.457 ₺"},
        {-0.004, 2, "0,00 ₺"},
        {0, 0, "0 ₺"},
        {1e40, 2, "-"},
    };
    for (const auto& row : rows) {
        EXPECT_EQ(TurkishFormat::moneyOrDash(row.value, row.decimals), QString::fromUtf8(row.text))
            << row.value;
    }
}

// The currency is appended even to the fallback text, so NaN reads "nan ₺". At 1e20 the value is
// still grouped in the normal way, while 1.5e39 is already beyond what Decimal holds.
TEST(TurkishFormat, MoneyOrPlainIsMoneyAndBeyondDecimalTheCNumberWithItsSign) {
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const struct {
        double value;
        const char* currency;
        int decimals;
        const char* text;
    } rows[] = {
        {1234.5, "₺", 2, "1.234,50 ₺"},
        {-50, "₺", 2, "-50,00 ₺"},
        {1.005, "₺", 2, "1,01 ₺"},
        {1000, "USD", 2, "1.000,00 USD"},
        {123456.5, "₺", 0, "123.457 ₺"},
        {1e20, "₺", 2, "100.000.000.000.000.000.000,00 ₺"},
        {-1e40, "₺", 2, "-1e+40 ₺"},
        {1.5e39, "EUR", 2, "1.5e+39 EUR"},
        {nan, "₺", 2, "nan ₺"},
    };
    for (const auto& row : rows) {
        const QString currency = QString::fromUtf8(row.currency);
        const QString text = TurkishFormat::moneyOrPlain(row.value, currency, row.decimals);
        EXPECT_EQ(text, QString::fromUtf8(row.text)) << row.value;
        // For ordinary values the two functions must give the same text, whatever the decimals.
        // The bound leaves out the huge rows, and NaN as well, because a comparison with NaN is
        // false.
        if (std::abs(row.value) < 1e30) {
            EXPECT_EQ(text, TurkishFormat::money(row.value, currency, row.decimals)) << row.value;
        }
    }
}

// Only zeros behind the comma are dropped: 1500 keeps its own and reads "1.500". Rounding comes
// first, so 0.125 with two decimals gives "0,13", and a comma with nothing left after it goes too.
TEST(TurkishFormat, NumbersUpToDecimalsDropTrailingZeros) {
    const struct {
        double value;
        int maxDecimals;
        const char* text;
    } rows[] = {
        {12250.5, 2, "12.250,5"},
        {2.5, 2, "2,5"},
        {3, 2, "3"},
        {1500, 6, "1.500"},
        {0.125, 2, "0,13"},
        {-1234.56789, 3, "-1.234,568"},
        {2.5, 0, "3"},
        {-0.001, 2, "0"},
        {1234567.891, 6, "1.234.567,891"},
    };
    for (const auto& row : rows) {
        EXPECT_EQ(TurkishFormat::numberUpTo(row.value, row.maxDecimals),
                  QString::fromUtf8(row.text))
            << row.value;
    }
    EXPECT_EQ(TurkishFormat::integer(0), u"0");
    EXPECT_EQ(TurkishFormat::integer(12345), u"12.345");
    // This value does not fit in 32 bits, so the parameter of integer() has to stay a 64-bit type.
    EXPECT_EQ(TurkishFormat::integer(-9876543210), u"-9.876.543.210");
}

// A missing or blank code counts as lira, as does TRY in either case. Other codes are trimmed and
// otherwise kept, so " EUR " becomes "EUR".
TEST(TurkishFormat, MoneyOfDecimalsAndCurrencyCodes) {
    EXPECT_EQ(TurkishFormat::money(Decimal::fromDouble(4400)), u"4.400,00 ₺");
    EXPECT_EQ(TurkishFormat::money(Decimal::fromDouble(14200), QStringLiteral("USD")),
              u"14.200,00 USD");
    const struct {
        std::optional<QString> code;
        const char* sign;
    } rows[] = {
        {std::nullopt, "₺"}, {u"TRY"_qs, "₺"},   {u"try"_qs, "₺"},
        {u" "_qs, "₺"},      {u"USD"_qs, "USD"}, {u" EUR "_qs, "EUR"},
    };
    for (const auto& row : rows) {
        EXPECT_EQ(TurkishFormat::currencySign(row.code), QString::fromUtf8(row.sign))
            << row.code.value_or(u"(none)"_qs).toStdString();
    }
}

// The UTC moment at 23:30 stays on 5 March: values are written in the zone they carry and are not
// moved to local time. Seconds are cut off rather than rounded, so 09:30:59 reads 09:30, and an
// invalid day gives an empty text.
TEST(TurkishFormat, DaysAndMomentsReadTheTurkishWay) {
    EXPECT_EQ(TurkishFormat::date(QDate(2024, 3, 5)), u"05.03.2024");
    EXPECT_EQ(TurkishFormat::date(QDate()), u"");
    EXPECT_EQ(TurkishFormat::date(DateTime::utc(2024, 3, 5, 23, 30)), u"05.03.2024");
    EXPECT_EQ(TurkishFormat::dateTime(DateTime::local(2024, 3, 1, 9, 30, 59)), u"01.03.2024 09:30");
    EXPECT_EQ(TurkishFormat::dateTime(DateTime::utc(2024, 12, 31, 23, 5)), u"31.12.2024 23:05");
}

// Text without a zone is shown with the clock time it names, while a trailing Z means UTC and is
// converted. That row computes its expected text with toLocal(), so it holds in whatever time zone
// the test runs. Text that is no real date, such as 30 February, comes back unchanged.
TEST(TurkishFormat, ServerIsoTextsBecomeDaysOrLocalMoments) {
    const struct {
        const char* given;
        QString shown;
    } rows[] = {
        {"2024-03-05", u"05.03.2024"_qs},
        {" 2024-03-05 ", u"05.03.2024"_qs},
        {"2024-03-01T09:30:00", u"01.03.2024 09:30"_qs},
        {"2024-03-01 09:30:00.123456", u"01.03.2024 09:30"_qs},
        {"2024-03-01T09:30:00Z",
         TurkishFormat::dateTime(DateTime::utc(2024, 3, 1, 9, 30).toLocal())},
        {"", u""_qs},
        {"dün", u"dün"_qs},
        {"2024-02-30", u"2024-02-30"_qs},
    };
    for (const auto& row : rows) {
        EXPECT_EQ(TurkishFormat::isoText(QString::fromUtf8(row.given)), row.shown) << row.given;
    }
}

// With six fields the order is second, minute, hour, day of month, month, weekday; with five the
// second is missing, so "30 8 * * *" is 08:30. Both 0 and 7 mean Sunday, and ? reads like *. The
// expression stays as it is when the words would lose something: a second other than 0, a fixed
// month, or a day of month together with a weekday. Out-of-range values such as hour 24 or day 32
// also stay.
TEST(TurkishFormat, CommonCronShapesReadAsWords) {
    const struct {
        const char* cron;
        const char* words;
    } rows[] = {
        {"0 0 8 * * MON", "Her Pazartesi 08:00"},
        {"0 30 7 * * *", "Her gün 07:30"},
        {"0 0 3 * * ?", "Her gün 03:00"},
        {"0 15 18 ? * MON-FRI", "Hafta içi her gün 18:15"},
        {"0 0 9 * * 1-5", "Hafta içi her gün 09:00"},
        {"0 0 10 * * SAT,SUN", "Hafta sonu her gün 10:00"},
        {"0 0 8 * * mon,fri", "Her Pazartesi ve Cuma 08:00"},
        {"0 0 8 * * MON,WED,FRI", "Her Pazartesi, Çarşamba ve Cuma 08:00"},
        {"0 0 8 * * 0", "Her Pazar 08:00"},
        {"0 0 8 * * 7", "Her Pazar 08:00"},
        {"0 0 6 5 * ?", "Her ayın 5. günü 06:00"},
        {"0 0 6 1 * *", "Her ayın 1. günü 06:00"},
        {"30 8 * * *", "Her gün 08:30"},
        // Anything else keeps its expression.
        {"0 */5 * * * *", "0 */5 * * * *"},
        {"15 0 8 * * MON", "15 0 8 * * MON"},
        {"0 0 8 * 1 MON", "0 0 8 * 1 MON"},
        {"0 0 8 1 * MON", "0 0 8 1 * MON"},
        {"0 0 8 * * MON-WED", "0 0 8 * * MON-WED"},
        {"0 0 8 * * XYZ", "0 0 8 * * XYZ"},
        {"0 0 24 * * *", "0 0 24 * * *"},
        {"0 0 8 32 * ?", "0 0 8 32 * ?"},
        {"0 0 8 L * ?", "0 0 8 L * ?"},
        {"", ""},
        {"bozuk", "bozuk"},
    };
    for (const auto& row : rows) {
        EXPECT_EQ(TurkishFormat::schedule(QString::fromUtf8(row.cron)),
                  QString::fromUtf8(row.words))
            << row.cron;
    }
    // The expression is trimmed before it goes into the brackets. One that has no wording is
    // written once, without brackets, instead of being repeated.
    EXPECT_EQ(TurkishFormat::scheduleBesideCron(u" 0 0 8 * * MON "_qs),
              u"Her Pazartesi 08:00 (0 0 8 * * MON)");
    EXPECT_EQ(TurkishFormat::scheduleBesideCron(u"0 */5 * * * *"_qs), u"0 */5 * * * *");
}

// Unlike the money texts, these use a point for decimals, and zero gets a plus. The value is
// already a percentage and is not multiplied: 12 gives "+12%". Beyond the range of Decimal a dash
// stands alone, without a percent sign.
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

// The UTC value one second before midnight would show another hour, or even another day, if a
// format converted it to local time first.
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

// 11 March 2024 is a Monday, so the seven days run through one week in the order of the expected
// list. section() from index 1 drops the date before the first space and leaves only the weekday.
TEST(DateFormat, WeekdaysAreTurkish) {
    QStringList names;
    for (int day = 11; day <= 17; ++day) {
        names << dateFormatWithDay().format(DateTime::local(2024, 3, day)).section(u' ', 1);
    }
    // The extra parentheses keep the commas of the braced list inside one macro argument.
    EXPECT_EQ(names, (QStringList{u"Pazartesi"_qs, u"Salı"_qs, u"Çarşamba"_qs, u"Perşembe"_qs,
                                  u"Cuma"_qs, u"Cumartesi"_qs, u"Pazar"_qs}));
}

}  // namespace
