#pragma once

#include <cstdint>

namespace quorv {

// A local date-time of the legacy encoding (type 16), which has no UTC flag.
struct DateTimeWithoutTZ {
    std::int64_t microsecondsSinceEpoch = 0;

    friend bool operator==(const DateTimeWithoutTZ&, const DateTimeWithoutTZ&) = default;
};

}  // namespace quorv
