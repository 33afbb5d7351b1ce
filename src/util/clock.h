// The application's source of "now", replaceable in tests so that nothing
// depends on the wall clock.
#pragma once

#include <cstdint>

class Clock {
public:
    virtual ~Clock() = default;
    virtual int64_t microsecondsSinceEpoch() const = 0;

    // The clock in use: the system clock unless a ScopedClock replaced it.
    static const Clock& current();

private:
    friend class ScopedClock;
    static const Clock*& installed();
};

class SystemClock final : public Clock {
public:
    int64_t microsecondsSinceEpoch() const override;
};

// A clock that stands still until told to move.
class ManualClock final : public Clock {
public:
    explicit ManualClock(int64_t microsecondsSinceEpoch) : m_now(microsecondsSinceEpoch) {}
    int64_t microsecondsSinceEpoch() const override { return m_now; }
    void set(int64_t microsecondsSinceEpoch) { m_now = microsecondsSinceEpoch; }
    void advance(int64_t microseconds) { m_now += microseconds; }

private:
    int64_t m_now;
};

// Makes `clock` the current clock for the life of this object.
class ScopedClock {
public:
    explicit ScopedClock(const Clock& clock);
    ~ScopedClock();
    ScopedClock(const ScopedClock&) = delete;
    ScopedClock& operator=(const ScopedClock&) = delete;

private:
    const Clock* m_previous;
};
