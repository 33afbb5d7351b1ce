/*
 * Turns decimal text into a BigInt held as a sign and digits without leading zeros, so equal
 * numbers end up with equal text.
 */
#include "quorv/big_int.h"

#include <stdexcept>

namespace quorv {

BigInt BigInt::parse(std::string_view text) {
    const bool negative = !text.empty() && text.front() == '-';
    std::string_view digits = negative ? text.substr(1) : text;
    if (digits.empty()) {
        throw std::invalid_argument("Not a decimal integer.");
    }
    // A leading "+" or a space is refused here too.
    for (const char c : digits) {
        if (c < '0' || c > '9') {
            throw std::invalid_argument("Not a decimal integer.");
        }
    }
    // "-007" becomes "-7", while "000" and "-0" both give the default value.
    const auto firstNonZero = digits.find_first_not_of('0');
    BigInt result;
    if (firstNonZero == std::string_view::npos) {
        return result;  // zero has no sign
    }
    const std::string_view significant = digits.substr(firstNonZero);
    result.m_decimal = std::string(negative ? "-" : "") + std::string(significant);
    return result;
}

}  // namespace quorv
