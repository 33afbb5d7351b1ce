/*
 * Checks the exact arithmetic, rounding, order and range of Decimal, the sum and product helpers
 * that work on doubles, and the NumberText functions that read and write numbers. Doubles enter
 * through their shortest decimal text, so 0.1 counts as exactly one tenth; results are compared as
 * decimals, as text or as the nearest double. Outside its range Decimal throws DecimalRangeError,
 * while the double helpers and the fixed writer still give a result there. The readers report a
 * refused text as an empty optional.
 */
#include "util/decimal.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>

#include "support/gtest_printers.h"
#include "util/number_text.h"

namespace {

// Throws DecimalRangeError for NaN, infinity and values past the range, so it may only be called
// where an exception can be caught or is expected.
Decimal dec(double value) {
    return Decimal::fromDouble(value);
}

// Starts from the default Decimal, which is zero, and adds step by step, so that an error in a
// single addition would build up. With plain doubles ten times 0.1 ends just below 1; here it must
// be exactly 1.
Decimal decimalTimesAdded(double value, int times) {
    Decimal sum;
    for (int i = 0; i < times; ++i) {
        sum += dec(value);
    }
    return sum;
}

struct DecimalTextCase {
    const char* name;
    // A function, so that the arithmetic runs inside the test body and an exception from Decimal
    // fails that case alone. The test calls it once for each text.
    std::function<Decimal()> value;
    int decimals;
    // Has exactly the given number of decimals, zeros included, and no grouping.
    const char* pointText;
    const char* turkishText;  // at most `decimals` decimals
};

std::ostream& operator<<(std::ostream& out, const DecimalTextCase& c) {
    return out << c.name;
}

class DecimalText : public ::testing::TestWithParam<DecimalTextCase> {};

// The same value goes through both writers with the same limit. They round alike but differ in
// trailing zeros: 1500 + 1234.5 at two decimals is 2734.50 with a point and 2.734,5 in Turkish
// form.
TEST_P(DecimalText, RoundsTheExactDecimalHalfAwayFromZero) {
    const DecimalTextCase& c = GetParam();
    EXPECT_EQ(c.value().toPointText(c.decimals), QString::fromUtf8(c.pointText));
    EXPECT_EQ(c.value().toTurkishText(c.decimals), QString::fromUtf8(c.turkishText));
}

// Rounding comes last, on the exact result: 3 x 33.333 is 99.999 and gives 100.00. A half moves
// away from zero, so -2.5 becomes -3 and 1.5e-7 at seven decimals becomes 0.0000002. The product
// 1.5e-18 needs a nineteenth decimal and is rounded to 2e-18 in the same way. A result that rounds
// to zero loses its minus sign. Digits far below the kept decimals, as in 1e-300, vanish without
// an error.
INSTANTIATE_TEST_SUITE_P(
    Decimal, DecimalText,
    ::testing::Values(
        // The double below 1.005 would round down; its shortest text does not.
        DecimalTextCase{"1.005", [] { return dec(1.005); }, 2, "1.01", "1,01"},
        DecimalTextCase{"3 x 33.333", [] { return dec(3) * dec(33.333); }, 2, "100.00", "100"},
        DecimalTextCase{"ten times 0.1", [] { return decimalTimesAdded(0.1, 10); }, 2, "1.00",
                        "1"},
        DecimalTextCase{"-2.5", [] { return dec(-2.5); }, 0, "-3", "-3"},
        DecimalTextCase{"-2.4", [] { return dec(-2.4); }, 0, "-2", "-2"},
        DecimalTextCase{"1500 + 1234.5", [] { return dec(1500) + dec(1234.5); }, 2, "2734.50",
                        "2.734,5"},
        DecimalTextCase{"-0.001 is no negative zero", [] { return dec(-0.001); }, 2, "0.00",
                        "0"},
        DecimalTextCase{"0.1 + 0.2 - 0.3", [] { return dec(0.1) + dec(0.2) - dec(0.3); }, 18,
                        "0.000000000000000000", "0"},
        DecimalTextCase{"grouping of millions", [] { return dec(-1234567.891); }, 3,
                        "-1234567.891", "-1.234.567,891"},
        DecimalTextCase{"1e20", [] { return dec(1e20); }, 1, "100000000000000000000.0",
                        "100.000.000.000.000.000.000"},
        DecimalTextCase{"1.5e-7", [] { return dec(1.5e-7); }, 7, "0.0000002", "0,0000002"},
        DecimalTextCase{"a double finer than the kept decimals",
                        [] { return dec(1e-300) + dec(2); }, 2, "2.00", "2"},
        DecimalTextCase{"a product's finer decimals",
                        [] { return dec(0.000000001) * dec(0.0000000015); }, 18,
                        "0.000000000000000002", "0,000000000000000002"}));

// The first number is the most decimals and the second the fewest. 1234.5 with 3 and 1 needs only
// one decimal and stays 1.234,5; with 2 and 2 a zero is added.
TEST(Decimal, MinimumDecimalsKeepTrailingZerosUpToThem) {
    EXPECT_EQ(dec(1234.5).toTurkishText(2, 2), u"1.234,50");
    EXPECT_EQ(dec(1234.5).toTurkishText(3, 1), u"1.234,5");
    EXPECT_EQ(dec(7).toTurkishText(2, 1), u"7,0");
}

TEST(Decimal, ComparesByValueWhateverItsDecimals) {
    // The sum is made of parts with two decimals and the left side has one, so equality can't
    // compare the stored digits alone.
    EXPECT_EQ(dec(1.5), dec(1.25) + dec(0.25));
    EXPECT_EQ(dec(-2.5).rounded(0), Decimal::fromInteger(-3));
    EXPECT_EQ(decimalTimesAdded(0.1, 10), Decimal::fromInteger(1));
    EXPECT_LT(dec(0.1), dec(0.11));
    EXPECT_GT(dec(-0.1), dec(-0.11));
    // One side no longer fits the other's decimals; the order still holds.
    EXPECT_LT(dec(1e-18), dec(1e30));
    // Writing 1e30 with 18 decimals would take a whole number of 1e48, past the range. A sum of
    // such a pair throws, but a comparison must still answer.
    EXPECT_GT(dec(1e-18), dec(-1e30));
    EXPECT_NE(dec(1e30), dec(1e-18));
}

TEST(Decimal, GoesBackToTheNearestDouble) {
    // The exact comparison of doubles is intended: the decimal sum is exactly 0.3, and the double
    // nearest to it is the one the literal gives.
    EXPECT_EQ((dec(0.1) + dec(0.2)).toDouble(), 0.3);
    EXPECT_NE(0.1 + 0.2, 0.3) << "what the doubles alone give";
    EXPECT_EQ(dec(-1234.56).toDouble(), -1234.56);
    EXPECT_EQ(dec(1e37).toDouble(), 1e37);
}

TEST(Decimal, AValuePastTheRangeIsRefusedNeverWrapped) {
    // Still fits, while 1e39 does not, so one doubling or one more digit is enough to leave the
    // range.
    const Decimal nearTop = dec(1e38);
    EXPECT_EQ(nearTop.toPointText(0), u"100000000000000000000000000000000000000");
    EXPECT_THROW(nearTop + nearTop, DecimalRangeError);
    // Subtracting a negative value adds its size, so a difference can overflow at the top just as
    // a sum can.
    EXPECT_THROW(nearTop - dec(-1.7e38), DecimalRangeError);
    EXPECT_THROW(nearTop * dec(2), DecimalRangeError);
    // Both factors fit easily; only their product, 1e40, does not.
    EXPECT_THROW(dec(1e20) * dec(1e20), DecimalRangeError);
    // Bringing a whole number to a sum's decimals can overflow too.
    EXPECT_THROW(dec(1e30) + dec(1e-18), DecimalRangeError);
    EXPECT_THROW(dec(1e39), DecimalRangeError);
    EXPECT_THROW(dec(-1e39), DecimalRangeError);
    // NaN and infinity have no decimal value, so they are refused with the same exception as a
    // number that is too large.
    EXPECT_THROW(dec(std::numeric_limits<double>::quiet_NaN()), DecimalRangeError);
    EXPECT_THROW(dec(std::numeric_limits<double>::infinity()), DecimalRangeError);
}

// The helpers take and return doubles but compute in decimals: 150 x 36.082 gives 5412.3 and 10 -
// 9.99 gives 0.01. Where an operand, the result or the common decimals don't fit, as in 1e300 +
// 1e300 or 1e30 + 1e-18, they return the plain double result and do not throw.
TEST(Decimal, SumsAndProductsOfDoublesAreExactAndPlainWhereDecimalCannotHoldThem) {
    const double nan = std::numeric_limits<double>::quiet_NaN();
    using Op = double (*)(double, double);
    const struct {
        Op op;
        const char* sign;
        double a;
        double b;
        double result;
    } rows[] = {
        {decimalSum, "+", 0.1, 0.2, 0.3},
        {decimalSum, "+", 10, -9.99, 0.01},
        {decimalSum, "+", -1234.56, 0, -1234.56},
        {decimalSum, "+", 1e300, 1e300, 2e300},
        {decimalSum, "+", 1e38, 1e38, 2e38},
        {decimalSum, "+", 1e30, 1e-18, 1e30},
        {decimalProduct, "×", 150, 36.082, 5412.3},
        {decimalProduct, "×", 1.1, 1.1, 1.21},
        {decimalProduct, "×", 1.005, 1, 1.005},
        {decimalProduct, "×", -2.5, 0.1, -0.25},
        {decimalProduct, "×", 1e20, 1e20, 1e40},
        {decimalProduct, "×", 1e40, 2, 2e40},
    };
    for (const auto& row : rows) {
        // Compared exactly and not within a tolerance, since a tolerance would also accept what
        // plain doubles give.
        EXPECT_EQ(row.op(row.a, row.b), row.result) << row.a << ' ' << row.sign << ' ' << row.b;
    }
    EXPECT_NE(10 - 9.99, 0.01) << "what the doubles alone give";
    EXPECT_NE(1.1 * 1.1, 1.21) << "what the doubles alone give";
    // NaN is not equal to itself, so these cases can't be rows of the table.
    EXPECT_TRUE(std::isnan(decimalSum(nan, 1)));
    EXPECT_TRUE(std::isnan(decimalProduct(nan, 1)));
}

struct NumberReadCase {
    const char* text;
    // Empty when the reader must refuse the text.
    std::optional<double> point;
    std::optional<double> commaAsPoint;
};

std::ostream& operator<<(std::ostream& out, const NumberReadCase& c) {
    return out << '"' << c.text << '"';
}

class NumberTextReading : public ::testing::TestWithParam<NumberReadCase> {};

// Both readers get the same text, so each row also shows where they part: a single comma is a
// decimal sign for readCommaAsPoint and an error for readPoint.
TEST_P(NumberTextReading, ReadsPlainDecimals) {
    const NumberReadCase& c = GetParam();
    EXPECT_EQ(NumberText::readPoint(QString::fromUtf8(c.text)), c.point);
    EXPECT_EQ(NumberText::readCommaAsPoint(QString::fromUtf8(c.text)), c.commaAsPoint);
}

INSTANTIATE_TEST_SUITE_P(
    Readers, NumberTextReading,
    ::testing::Values(NumberReadCase{"1250.50", 1250.5, 1250.5}, NumberReadCase{"100", 100, 100},
                      NumberReadCase{" -3.25 ", -3.25, -3.25}, NumberReadCase{"+7", 7, 7},
                      NumberReadCase{".5", 0.5, 0.5}, NumberReadCase{"5.", 5, 5},
                      NumberReadCase{"12,5", std::nullopt, 12.5},
                      NumberReadCase{"1.250,50", std::nullopt, std::nullopt},
                      NumberReadCase{"1,250.50", std::nullopt, std::nullopt},
                      NumberReadCase{"1.2.3", std::nullopt, std::nullopt},
                      NumberReadCase{"1e3", std::nullopt, std::nullopt},
                      NumberReadCase{"12 5", std::nullopt, std::nullopt},
                      NumberReadCase{"abc", std::nullopt, std::nullopt},
                      NumberReadCase{"", std::nullopt, std::nullopt},
                      NumberReadCase{"-", std::nullopt, std::nullopt},
                      NumberReadCase{".", std::nullopt, std::nullopt},
                      NumberReadCase{"١٢", std::nullopt, std::nullopt}));

TEST(NumberText, AFloatTextMayCarryAnExponentButMustBeFinite) {
    // 1e999 is well formed but too large for a double, so it is refused like the written forms of
    // infinity. A hexadecimal number is refused although the C library's own parser would take it.
    const std::vector<std::pair<const char*, std::optional<double>>> cases = {
        {" 2.5e3 ", 2500.0}, {"1E-2", 0.01}, {"-4e+1", -40.0}, {".5e1", 5.0}, {"12.5", 12.5},
        {"1e", std::nullopt}, {"e3", std::nullopt}, {"1e3.5", std::nullopt},
        {"1e999", std::nullopt}, {"nan", std::nullopt}, {"inf", std::nullopt},
        {"-infinity", std::nullopt}, {"0x10", std::nullopt}, {"12,5", std::nullopt}};
    for (const auto& [text, value] : cases) {
        EXPECT_EQ(NumberText::readFloat(QString::fromUtf8(text)), value) << text;
    }
}

TEST(NumberText, ATurkishNumberGroupsThousandsWithPointsAndDecimalsWithAComma) {
    // A single point is ambiguous, and the digits around it decide. In 1.500 it groups thousands
    // and gives 1500; in 0.125 the leading zero rules grouping out, and in 1.2345 the four digits
    // after it do. With a comma or a second point in the text, every point must group correctly,
    // so 1.23,4 and 1.234.5 are refused.
    const std::vector<std::pair<const char*, std::optional<double>>> cases = {
        {"1.234,56", 1234.56},
        {"1.500", 1500.0},
        {" 12.345.678 ", 12345678.0},
        {"12,5", 12.5},
        {"-1.234,5", -1234.5},
        {"+7", 7.0},
        {",5", 0.5},
        // A point that does not group thousands is a decimal point.
        {"12.5", 12.5},
        {"1500.0", 1500.0},
        {"0.125", 0.125},
        {"1.2345", 1.2345},
        {"1.23,4", std::nullopt},
        {"12.34.567", std::nullopt},
        {"1,2,3", std::nullopt},
        {"1.234.5", std::nullopt},
        {"0.500,5", std::nullopt},
        {"5,", std::nullopt},
        {"1,5.0", std::nullopt},
        {"1e3", std::nullopt},
        {"", std::nullopt},
        {"abc", std::nullopt}};
    for (const auto& [text, value] : cases) {
        EXPECT_EQ(NumberText::readTurkish(QString::fromUtf8(text)), value) << text;
    }
}

TEST(NumberText, AnOverlongNumberIsNotRead) {
    // 400 nines are near 1e400, past the largest double of about 1.8e308, so the result is empty
    // and not infinity.
    EXPECT_EQ(NumberText::readPoint(QString(400, u'9')), std::nullopt);
}

TEST(NumberText, ANumberOrAPointTextFromJson) {
    const Json values = Json::parse(R"([100, 1250.5, "1250.50", "1.250,50", "abc", true, null])");
    std::vector<std::optional<double>> read;
    for (const Json& value : values) {
        // Takes a pointer, so that a field that is absent can be passed as nullptr, which reads as
        // empty just like a JSON null. A JSON true does not count as 1.
        read.push_back(NumberText::readNumberOrPointText(&value));
    }
    EXPECT_EQ(read, (std::vector<std::optional<double>>{100, 1250.5, 1250.5, std::nullopt,
                                                        std::nullopt, std::nullopt, std::nullopt}));
    EXPECT_EQ(NumberText::readNumberOrPointText(nullptr), std::nullopt);
}

// The double written 2.675 lies slightly below that value. Rounding its shortest text gives 2.68,
// where rounding the double itself would give 2.67.
TEST(NumberText, WritersRoundTheShortestDecimal) {
    EXPECT_EQ(NumberText::fixedWithPoint(123.4, 2), u"123.40");
    EXPECT_EQ(NumberText::fixedWithPoint(2.675, 2), u"2.68");
    EXPECT_EQ(NumberText::fixedWithPoint(-0.5, 0), u"-1");
    // Beyond Decimal's range a figure from the server is still written.
    EXPECT_TRUE(NumberText::fixedWithPoint(1e40, 0).startsWith(u"10000000000000000"));
    // Decimal refuses NaN with an exception, but the writer must return a text for it.
    EXPECT_EQ(NumberText::fixedWithPoint(std::numeric_limits<double>::quiet_NaN(), 2), u"nan");
    EXPECT_EQ(NumberText::turkishUpTo(1234.5678, 3), u"1.234,568");
    EXPECT_EQ(NumberText::turkishUpTo(1500, 3), u"1.500");
}

}  // namespace
