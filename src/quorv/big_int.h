#pragma once

#include <string>
#include <string_view>

namespace quorv {

// An integer of any size, held as its canonical decimal text ("-12", "0").
class BigInt {
public:
    BigInt() = default;

    // Parses a decimal integer with an optional leading '-'; leading zeros
    // are dropped. Throws std::invalid_argument for anything else.
    static BigInt parse(std::string_view text);

    const std::string& toString() const { return m_decimal; }

    friend bool operator==(const BigInt&, const BigInt&) = default;

private:
    std::string m_decimal = "0";
};

}  // namespace quorv
