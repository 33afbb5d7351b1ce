#include "util/clock_timer.h"

#include <QPointer>

ClockTimer::ClockTimer(QObject* parent) : QObject(parent) {
    connect(&m_timer, &QTimer::timeout, this, &ClockTimer::timeout);
}

ClockTimer::~ClockTimer() {
    detachFromClock();
}

void ClockTimer::start(std::chrono::milliseconds interval) {
    stop();
    m_interval = interval;
    m_manualClock = dynamic_cast<const ManualClock*>(&Clock::current());
    if (m_manualClock) {
        m_deadline =
            m_manualClock->microsecondsSinceEpoch() + std::chrono::microseconds(interval).count();
        m_manualClock->addListener(this);
        return;
    }
    m_timer.setSingleShot(m_singleShot);
    m_timer.start(interval);
}

void ClockTimer::stop() {
    m_timer.stop();
    detachFromClock();
}

bool ClockTimer::isActive() const {
    return m_manualClock != nullptr || m_timer.isActive();
}

void ClockTimer::clockMoved() {
    // One timeout per interval the move passed, as the event loop would have
    // delivered them. A handler may stop, restart or delete this timer, so
    // nothing of it is touched after a timeout unless it is still there and
    // still waiting on the same clock.
    QPointer<ClockTimer> alive(this);
    const ManualClock* clock = m_manualClock;
    while (alive && clock && m_manualClock == clock &&
           clock->microsecondsSinceEpoch() >= m_deadline) {
        const int64_t step = std::chrono::microseconds(m_interval).count();
        const bool once = m_singleShot || step <= 0;
        if (m_singleShot) {
            detachFromClock();
        } else {
            m_deadline += step;
        }
        Q_EMIT timeout();
        if (once) {
            break;
        }
    }
}

void ClockTimer::clockGone() {
    m_manualClock = nullptr;
}

void ClockTimer::detachFromClock() {
    if (m_manualClock) {
        m_manualClock->removeListener(this);
        m_manualClock = nullptr;
    }
}
