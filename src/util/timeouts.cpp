#include "util/timeouts.h"

namespace {

Timeouts& active() {
    static Timeouts timeouts;
    return timeouts;
}

}  // namespace

const Timeouts& Timeouts::current() {
    return active();
}

ScopedTimeouts::ScopedTimeouts(const Timeouts& timeouts) : m_previous(active()) {
    active() = timeouts;
}

ScopedTimeouts::~ScopedTimeouts() {
    active() = m_previous;
}
