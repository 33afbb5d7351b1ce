/*
 * Converts and adds pivot figures by asking the variant which kind it holds, so a whole number
 * leaves integer form only when a double is asked for or a real joins the sum.
 */
#include "util/pivot/pivot_number.h"

#include "util/decimal.h"

int64_t PivotNumber::toInteger() const {
    if (const auto* whole = std::get_if<int64_t>(&m_value)) {
        return *whole;
    }
    return static_cast<int64_t>(std::get<double>(m_value));
}

double PivotNumber::toDouble() const {
    if (const auto* whole = std::get_if<int64_t>(&m_value)) {
        return static_cast<double>(*whole);
    }
    return std::get<double>(m_value);
}

PivotNumber PivotNumber::operator+(const PivotNumber& other) const {
    if (isInteger() && other.isInteger()) {
        return integer(std::get<int64_t>(m_value) + std::get<int64_t>(other.m_value));
    }
    // An integer operand becomes a double first, so 2 plus 0.5 is the real 2.5.
    return real(decimalSum(toDouble(), other.toDouble()));
}
