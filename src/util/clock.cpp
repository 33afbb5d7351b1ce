/*
 * Supplies the time through one process-wide pointer, which Clock::current reads and ScopedClock
 * swaps and restores. While it is null, the system clock answers. A ManualClock reports each
 * setting of its time to its listeners.
 */
#include "util/clock.h"

#include <algorithm>
#include <chrono>

int64_t SystemClock::microsecondsSinceEpoch() const {
    using namespace std::chrono;
    return duration_cast<microseconds>(system_clock::now().time_since_epoch()).count();
}

const Clock*& Clock::installed() {
    static const Clock* clock = nullptr;
    return clock;
}

const Clock& Clock::current() {
    static const SystemClock system;
    const Clock* clock = installed();
    return clock ? *clock : system;
}

// The clock is not owned and must outlive this object. Nested scopes must end in reverse order, or
// a stale pointer is restored.
ScopedClock::ScopedClock(const Clock& clock) : m_previous(Clock::installed()) {
    Clock::installed() = &clock;
}

ScopedClock::~ScopedClock() {
    Clock::installed() = m_previous;
}

ManualClock::~ManualClock() {
    // Walks a copy, so a listener may remove itself in clockGone.
    for (Listener* listener : std::vector(m_listeners)) {
        listener->clockGone();
    }
}

void ManualClock::set(int64_t microsecondsSinceEpoch) {
    m_now = microsecondsSinceEpoch;
    // A listener may add or remove listeners (a timer that fires starts
    // another): walk a copy and skip those removed meanwhile.
    for (Listener* listener : std::vector(m_listeners)) {
        if (std::find(m_listeners.begin(), m_listeners.end(), listener) != m_listeners.end()) {
            listener->clockMoved();
        }
    }
}

void ManualClock::addListener(Listener* listener) const {
    // A listener added twice is still told once per move.
    if (std::find(m_listeners.begin(), m_listeners.end(), listener) == m_listeners.end()) {
        m_listeners.push_back(listener);
    }
}

void ManualClock::removeListener(Listener* listener) const {
    std::erase(m_listeners, listener);
}
