/*
 * Keeps one process-wide set of time limits, which a ScopedTimeouts overwrites and later restores;
 * nested scopes must therefore end in reverse order.
 */
#include "util/timeouts.h"

#include <algorithm>

namespace {

Timeouts& active() {
    static Timeouts timeouts;
    return timeouts;
}

}  // namespace

const Timeouts& Timeouts::current() {
    return active();
}

std::chrono::milliseconds Timeouts::uploadTotal(int64_t bytes) const {
    // Clamped to 1 to avoid dividing by zero. With the defaults, 32768 bytes add 1000 ms to the
    // 60000.
    const int64_t rate = std::max<int64_t>(uploadSlowestRate, 1);
    return uploadBase + std::chrono::milliseconds(std::max<int64_t>(bytes, 0) * 1000 / rate);
}

ScopedTimeouts::ScopedTimeouts(const Timeouts& timeouts) : m_previous(active()) {
    active() = timeouts;
}

ScopedTimeouts::~ScopedTimeouts() {
    active() = m_previous;
}
