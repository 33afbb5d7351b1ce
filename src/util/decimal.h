// Money and quantities as exact decimals: a 128-bit coefficient and a count of
// decimals. A double comes in through its shortest round-trip text, so 1.005 is
// 1.005 and not the 1.00499999... that the double holds, and sums of amounts
// do not drift. A result that does not fit is refused, never wrapped.
#pragma once

#include <QString>

#include <compare>
#include <cstdint>
#include <stdexcept>

class DecimalRangeError : public std::range_error {
public:
    using std::range_error::range_error;
};

class Decimal {
public:
    // Decimals kept at most; finer digits of a double or a product are rounded
    // half away from zero.
    static constexpr int kMaxScale = 18;

    Decimal() = default;  // zero

    static Decimal fromInteger(int64_t value);
    // Not a number, an infinity or a value of 38 digits or more before the
    // point throws DecimalRangeError.
    static Decimal fromDouble(double value);

    // Each throws DecimalRangeError when the exact result needs more than 38 digits.
    Decimal operator+(const Decimal& other) const;
    Decimal operator-(const Decimal& other) const;
    Decimal operator*(const Decimal& other) const;
    Decimal& operator+=(const Decimal& other) { return *this = *this + other; }
    Decimal& operator-=(const Decimal& other) { return *this = *this - other; }

    // At most `decimals` decimals (0 to kMaxScale), an exact half away from zero.
    Decimal rounded(int decimals) const;

    // The double nearest to the value.
    double toDouble() const;
    // "-1234.50": rounded to exactly `decimals` decimals after a point, no grouping.
    QString toPointText(int decimals) const;
    // "1.234,5": rounded to at most `maxDecimals` decimals and written with at
    // least `minDecimals` of them, "." between thousands and "," before decimals.
    QString toTurkishText(int maxDecimals, int minDecimals = 0) const;

    // By value: 1.50 equals 1.5.
    friend bool operator==(const Decimal& a, const Decimal& b) { return a.compare(b) == 0; }
    friend std::strong_ordering operator<=>(const Decimal& a, const Decimal& b) {
        return a.compare(b) <=> 0;
    }

private:
    __extension__ typedef __int128 Int128;

    Decimal(Int128 coefficient, int scale);
    int compare(const Decimal& other) const;
    // The integer digits and exactly `decimals` decimals of the rounded value,
    // and whether it is below zero.
    void split(int decimals, QString& whole, QString& fraction, bool& negative) const;

    Int128 m_coefficient = 0;
    int m_scale = 0;  // value = m_coefficient / 10^m_scale
};

// a + b as decimals, so 0.1 + 0.2 is 0.3 and sums of amounts do not drift;
// the plain floating sum where Decimal cannot hold a value or the result.
double decimalSum(double a, double b);
// a × b as decimals, likewise (150 × 36.082 is 5412.3); the plain floating
// product where Decimal cannot hold a value or the result.
double decimalProduct(double a, double b);
