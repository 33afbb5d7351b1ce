/*
 * Turns doubles and microsecond counts into int64 values, settling range and rounding explicitly.
 */
#include "quorv/numeric.h"

#include <cmath>
#include <limits>

#include "quorv/quorv_error.h"

namespace quorv::numeric {

std::int64_t truncateToInt64(double value) {
    if (std::isnan(value) || std::isinf(value)) {
        throw QuorvError("Cannot convert a stored non-finite number to an integer.");
    }
    // 2^63 is exact as a double; anything at or beyond it does not fit.
    constexpr double kTwoTo63 = 9223372036854775808.0;
    if (value >= kTwoTo63) {
        return std::numeric_limits<std::int64_t>::max();
    }
    if (value < -kTwoTo63) {
        return std::numeric_limits<std::int64_t>::min();
    }
    // Only values from -2^63 up to but not including 2^63 get here; casting any other double would
    // be undefined.
    return static_cast<std::int64_t>(value);
}

std::int64_t floorMilliseconds(std::int64_t microseconds) {
    std::int64_t ms = microseconds / 1000;
    // Division truncates towards zero, so a negative remainder needs one step down: -1500 gives
    // -1, then -2.
    if (microseconds % 1000 < 0) {
        --ms;
    }
    return ms;
}

}  // namespace quorv::numeric
