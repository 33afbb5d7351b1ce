// Conversions between the format's binary64 numbers and integers.
#pragma once

#include <cstdint>

namespace quorv::numeric {

// Drops the fraction; values beyond the int64 range clamp to its ends.
// NaN and infinities have no integer: QuorvError.
std::int64_t truncateToInt64(double value);

// Milliseconds since the epoch from microseconds, rounded towards negative
// infinity (sub-millisecond parts are dropped).
std::int64_t floorMilliseconds(std::int64_t microseconds);

}  // namespace quorv::numeric
