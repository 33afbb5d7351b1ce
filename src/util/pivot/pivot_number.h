// A figure of a pivot table: a whole number or a real, keeping its kind, as
// counts stay counts and amounts stay amounts in the table and the workbook.
#pragma once

#include <cstdint>
#include <variant>

class PivotNumber {
public:
    PivotNumber() = default;  // the integer 0

    static PivotNumber integer(int64_t value) { return PivotNumber(value); }
    static PivotNumber real(double value) { return PivotNumber(value); }

    bool isInteger() const { return std::holds_alternative<int64_t>(m_value); }
    // The value of an integer; a real cut toward zero.
    int64_t toInteger() const;
    double toDouble() const;

    // Integers add as integers; once a real takes part the sum is a real, added
    // as decimals so that sums of amounts do not drift (0.1 + 0.2 is 0.3).
    PivotNumber operator+(const PivotNumber& other) const;
    PivotNumber& operator+=(const PivotNumber& other) { return *this = *this + other; }

    // Equal in kind and value.
    bool operator==(const PivotNumber& other) const = default;

private:
    explicit PivotNumber(int64_t value) : m_value(value) {}
    explicit PivotNumber(double value) : m_value(value) {}

    std::variant<int64_t, double> m_value{int64_t{0}};
};
