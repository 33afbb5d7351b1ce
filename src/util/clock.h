// The application's source of "now", replaceable in tests so that nothing
// depends on the wall clock.
#pragma once

#include <cstdint>
#include <vector>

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

// A clock that stands still until told to move. Timers measured on it
// (ClockTimer) follow it: each move tells them, and those whose deadline it
// passed fire before the move returns.
class ManualClock final : public Clock {
public:
    class Listener {
    public:
        virtual ~Listener() = default;
        virtual void clockMoved() = 0;
        // The clock is being destroyed; it tells this listener nothing more.
        virtual void clockGone() = 0;
    };

    explicit ManualClock(int64_t microsecondsSinceEpoch) : m_now(microsecondsSinceEpoch) {}
    ~ManualClock() override;
    ManualClock(const ManualClock&) = delete;
    ManualClock& operator=(const ManualClock&) = delete;

    int64_t microsecondsSinceEpoch() const override { return m_now; }
    void set(int64_t microsecondsSinceEpoch);
    void advance(int64_t microseconds) { set(m_now + microseconds); }

    // Listening does not change the clock's time, so a const clock takes them.
    void addListener(Listener* listener) const;
    void removeListener(Listener* listener) const;

private:
    int64_t m_now;
    mutable std::vector<Listener*> m_listeners;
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
