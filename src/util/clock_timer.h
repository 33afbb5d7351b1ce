// A timer measured on the application clock. While the system clock is current
// it is an ordinary event-loop timer. When a ManualClock is current at start(),
// it follows that clock instead: it fires when the clock is moved past its
// deadline, inside the move, so tests of periodic and delayed work never wait.
#pragma once

#include <QObject>
#include <QTimer>

#include <chrono>
#include <cstdint>

#include "util/clock.h"

class ClockTimer : public QObject, private ManualClock::Listener {
    Q_OBJECT

public:
    explicit ClockTimer(QObject* parent = nullptr);
    ~ClockTimer() override;

    // Single-shot timers fire once per start(); others every interval.
    void setSingleShot(bool singleShot) { m_singleShot = singleShot; }
    bool isSingleShot() const { return m_singleShot; }

    // Starts, or starts again, with the first timeout one interval from now.
    void start(std::chrono::milliseconds interval);
    void stop();
    bool isActive() const;
    std::chrono::milliseconds interval() const { return m_interval; }

Q_SIGNALS:
    void timeout();

private:
    void clockMoved() override;
    void clockGone() override;
    void detachFromClock();

    QTimer m_timer;
    const ManualClock* m_manualClock = nullptr;
    int64_t m_deadline = 0;  // microseconds on the manual clock
    std::chrono::milliseconds m_interval{0};
    bool m_singleShot = false;
};
