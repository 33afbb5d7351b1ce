/*
 * Waits on a single-shot ClockTimer kept in the coroutine's frame until it fires.
 */
#include "util/clock_wait.h"

#include <QCoroSignal>

#include "util/clock_timer.h"

QCoro::Task<> waitOnClock(std::chrono::milliseconds delay) {
    ClockTimer timer;
    timer.setSingleShot(true);
    timer.start(delay);
    co_await qCoro(&timer, &ClockTimer::timeout);
}
