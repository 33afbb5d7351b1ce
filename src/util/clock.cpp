#include "util/clock.h"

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

ScopedClock::ScopedClock(const Clock& clock) : m_previous(Clock::installed()) {
    Clock::installed() = &clock;
}

ScopedClock::~ScopedClock() {
    Clock::installed() = m_previous;
}
