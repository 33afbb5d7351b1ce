/*
 * Does decimal arithmetic on a signed 128-bit coefficient and a number of decimals, the value
 * being coefficient / 10^scale. Sums and products go through checked helpers that throw
 * DecimalRangeError instead of wrapping around. Digits beyond kMaxScale are rounded, halves away
 * from zero. Doubles enter and leave as text, so decimalSum and decimalProduct work on the digits
 * a double prints, and they fall back to plain floating point when the range is exceeded.
 */
#include "util/decimal.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <functional>
#include <string>

namespace {

__extension__ typedef __int128 DecimalInt;
__extension__ typedef unsigned __int128 DecimalUInt;

// 10^38 is the largest power of ten a signed 128-bit value holds.
constexpr int kDecimalDigits = 38;

constexpr std::array<DecimalInt, kDecimalDigits + 1> decimalPowersOfTen() {
    std::array<DecimalInt, kDecimalDigits + 1> powers{};
    powers[0] = 1;
    for (int i = 1; i <= kDecimalDigits; ++i) {
        powers[i] = powers[i - 1] * 10;
    }
    return powers;
}

constexpr auto kDecimalPowers = decimalPowersOfTen();

// The lowest 128-bit value is kept out, so that every coefficient can be negated.
constexpr DecimalInt kDecimalLowest = static_cast<DecimalInt>(DecimalUInt(1) << 127);

[[noreturn]] void decimalRefuse() {
    throw DecimalRangeError("decimal value out of range");
}

DecimalInt decimalAdd(DecimalInt a, DecimalInt b) {
    DecimalInt sum = 0;
    if (__builtin_add_overflow(a, b, &sum) || sum == kDecimalLowest) {
        decimalRefuse();
    }
    return sum;
}

// On false the product must not be used. The lowest value counts as overflow even though it fits
// the type.
bool decimalTryMultiply(DecimalInt a, DecimalInt b, DecimalInt& product) {
    return !__builtin_mul_overflow(a, b, &product) && product != kDecimalLowest;
}

DecimalInt decimalMultiply(DecimalInt a, DecimalInt b) {
    DecimalInt product = 0;
    if (!decimalTryMultiply(a, b, product)) {
        decimalRefuse();
    }
    return product;
}

// `value` with `digits` more decimals; false when that does not fit.
bool decimalTryScaleUp(DecimalInt value, int digits, DecimalInt& scaled) {
    // Zero fits at any scale, even one beyond the table of powers.
    if (value == 0 || digits == 0) {
        scaled = value;
        return true;
    }
    return digits <= kDecimalDigits && decimalTryMultiply(value, kDecimalPowers[digits], scaled);
}

DecimalInt decimalScaleUp(DecimalInt value, int digits) {
    DecimalInt scaled = 0;
    if (!decimalTryScaleUp(value, digits, scaled)) {
        decimalRefuse();
    }
    return scaled;
}

// `value` with `digits` fewer decimals, an exact half away from zero.
DecimalInt decimalScaleDown(DecimalInt value, int digits) {
    if (digits <= 0) {
        return value;
    }
    if (digits > kDecimalDigits) {
        return 0;  // every coefficient is below half of 10^39
    }
    const DecimalInt divisor = kDecimalPowers[digits];
    DecimalInt quotient = value / divisor;
    const DecimalInt remainder = value % divisor;
    const DecimalInt away = remainder < 0 ? -remainder : remainder;
    // Compares with the rest of the divisor because doubling the remainder could overflow. For 125
    // less one digit, 5 >= 5 raises 12 to 13; -125 gives -13.
    if (away >= divisor - away) {
        quotient += value < 0 ? -1 : 1;
    }
    return quotient;
}

std::string decimalDigits(DecimalInt value) {
    DecimalUInt magnitude = value < 0 ? DecimalUInt(-value) : DecimalUInt(value);
    std::string digits;
    // Runs at least once, so zero yields "0" and not an empty text.
    do {
        digits.insert(digits.begin(), char('0' + int(magnitude % 10)));
        magnitude /= 10;
    } while (magnitude != 0);
    return digits;
}

}  // namespace

Decimal::Decimal(Int128 coefficient, int scale) : m_coefficient(coefficient), m_scale(scale) {}

Decimal Decimal::fromInteger(int64_t value) {
    return Decimal(value, 0);
}

Decimal Decimal::fromDouble(double value) {
    if (!std::isfinite(value)) {
        decimalRefuse();
    }
    // The shortest text that reads back as `value`: [-]digits[.digits][e±digits].
    char text[64];
    const char* end = std::to_chars(text, text + sizeof text, value).ptr;
    const char* at = text;
    const bool negative = *at == '-';
    if (negative) {
        ++at;
    }
    DecimalInt coefficient = 0;
    int decimals = 0;
    bool afterPoint = false;
    for (; at != end && *at != 'e'; ++at) {
        if (*at == '.') {
            afterPoint = true;
            continue;
        }
        // Collects the digits as one integer and counts those after the point: 1.25e-07 gives
        // coefficient 125 with 2 decimals, and the exponent then makes the scale 9.
        coefficient = decimalAdd(decimalMultiply(coefficient, 10), *at - '0');
        decimals += afterPoint ? 1 : 0;
    }
    int exponent = 0;
    if (at != end) {
        ++at;
        // std::from_chars does not accept a leading plus sign, so it is skipped.
        std::from_chars(at + (*at == '+' ? 1 : 0), end, exponent);
    }
    int scale = decimals - exponent;
    // A scale is never stored negative: 1e+22 becomes coefficient 10^22 at scale 0, while 1e+40 is
    // refused.
    if (scale < 0) {
        coefficient = decimalScaleUp(coefficient, -scale);
        scale = 0;
    } else if (scale > kMaxScale) {
        coefficient = decimalScaleDown(coefficient, scale - kMaxScale);
        scale = kMaxScale;
    }
    return Decimal(negative ? -coefficient : coefficient, scale);
}

Decimal Decimal::operator+(const Decimal& other) const {
    // The larger scale loses no digits: 1.5 + 0.25 becomes 150 + 25 at scale 2.
    const int scale = std::max(m_scale, other.m_scale);
    return Decimal(decimalAdd(decimalScaleUp(m_coefficient, scale - m_scale),
                              decimalScaleUp(other.m_coefficient, scale - other.m_scale)),
                   scale);
}

Decimal Decimal::operator-(const Decimal& other) const {
    return *this + Decimal(-other.m_coefficient, other.m_scale);
}

Decimal Decimal::operator*(const Decimal& other) const {
    // Multiplied in full before rounding, so a coefficient that overflows here is refused even if
    // the rounded one would fit.
    DecimalInt product = decimalMultiply(m_coefficient, other.m_coefficient);
    int scale = m_scale + other.m_scale;
    if (scale > kMaxScale) {
        product = decimalScaleDown(product, scale - kMaxScale);
        scale = kMaxScale;
    }
    return Decimal(product, scale);
}

Decimal Decimal::rounded(int decimals) const {
    // Asking for more decimals than the value has returns it unchanged; split() adds the missing
    // zeros.
    decimals = std::clamp(decimals, 0, kMaxScale);
    if (decimals >= m_scale) {
        return *this;
    }
    return Decimal(decimalScaleDown(m_coefficient, m_scale - decimals), decimals);
}

// Compares by value, not by form: 1.5 and 1.50 both become 150 and are equal. Scaling that does
// not fit decides the order instead of throwing.
int Decimal::compare(const Decimal& other) const {
    const int scale = std::max(m_scale, other.m_scale);
    DecimalInt mine = 0;
    DecimalInt theirs = 0;
    const bool mineFits = decimalTryScaleUp(m_coefficient, scale - m_scale, mine);
    const bool theirsFits = decimalTryScaleUp(other.m_coefficient, scale - other.m_scale, theirs);
    // At most one side grows; one that no longer fits is the larger in magnitude.
    if (!mineFits) {
        return m_coefficient < 0 ? -1 : 1;
    }
    if (!theirsFits) {
        return other.m_coefficient < 0 ? 1 : -1;
    }
    return mine < theirs ? -1 : (mine > theirs ? 1 : 0);
}

double Decimal::toDouble() const {
    // Writing -1.25 as "-125e-2" leaves the rounding to a single step in std::from_chars.
    std::string text = (m_coefficient < 0 ? "-" : "") + decimalDigits(m_coefficient) + "e-" +
                       std::to_string(m_scale);
    double value = 0;
    std::from_chars(text.data(), text.data() + text.size(), value);
    return value;
}

void Decimal::split(int decimals, QString& whole, QString& fraction, bool& negative) const {
    decimals = std::clamp(decimals, 0, kMaxScale);
    // Rounding comes before the split so that a carry reaches the whole part: 9.995 to two
    // decimals gives "10" and "00".
    const Decimal value = rounded(decimals);
    std::string digits = decimalDigits(value.m_coefficient);
    const size_t scale = size_t(value.m_scale);
    if (digits.size() <= scale) {
        // Ensures at least one digit before the point: coefficient 5 at scale 2 becomes "005",
        // split into "0" and "05".
        digits.insert(0, scale - digits.size() + 1, '0');
    }
    whole = QString::fromLatin1(digits.substr(0, digits.size() - scale));
    fraction = QString::fromLatin1(digits.substr(digits.size() - scale));
    fraction += QString(decimals - fraction.size(), u'0');
    // Taken after rounding, so -0.001 to two decimals shows no minus sign.
    negative = value.m_coefficient < 0;
}

QString Decimal::toPointText(int decimals) const {
    QString whole;
    QString fraction;
    bool negative = false;
    split(decimals, whole, fraction, negative);
    QString text = negative ? QStringLiteral("-") + whole : whole;
    if (!fraction.isEmpty()) {
        text += u'.' + fraction;
    }
    return text;
}

QString Decimal::toTurkishText(int maxDecimals, int minDecimals) const {
    QString whole;
    QString fraction;
    bool negative = false;
    split(maxDecimals, whole, fraction, negative);
    // Drops trailing zeros down to minDecimals, so with a minimum of 0 the fraction "50" becomes
    // "5".
    while (fraction.size() > minDecimals && fraction.endsWith(u'0')) {
        fraction.chop(1);
    }
    // Groups from the right and stops before position 0, so 123 gets no point and 1234567 becomes
    // 1.234.567.
    for (qsizetype i = whole.size() - 3; i > 0; i -= 3) {
        whole.insert(i, u'.');
    }
    QString text = negative ? QStringLiteral("-") + whole : whole;
    if (!fraction.isEmpty()) {
        text += u',' + fraction;
    }
    return text;
}

namespace {

// `op` over a and b as decimals; over the doubles themselves where Decimal
// cannot hold a value or the result.
template <typename Op>
double exactOrPlain(double a, double b, Op op) {
    // Infinities and NaN are refused by fromDouble, so they too end in the plain operation.
    try {
        return op(Decimal::fromDouble(a), Decimal::fromDouble(b)).toDouble();
    } catch (const DecimalRangeError&) {
        return op(a, b);
    }
}

}  // namespace

// Gives 0.3 for 0.1 and 0.2, where adding the doubles gives 0.30000000000000004.
double decimalSum(double a, double b) {
    return exactOrPlain(a, b, std::plus<>());
}

double decimalProduct(double a, double b) {
    return exactOrPlain(a, b, std::multiplies<>());
}
