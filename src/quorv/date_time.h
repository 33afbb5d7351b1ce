#pragma once

#include <cstdint>

namespace quorv {

// A point in time with microsecond precision and a UTC flag (false: local
// time). Stored with millisecond precision: sub-millisecond parts are dropped.
struct DateTime {
    std::int64_t microsecondsSinceEpoch = 0;
    bool isUtc = true;

    friend bool operator==(const DateTime&, const DateTime&) = default;
};

}  // namespace quorv
