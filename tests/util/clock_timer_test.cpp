/*
 * Checks ClockTimer on both kinds of clock. Under a ManualClock the timeouts come from advance(),
 * so the tests can go to the exact microsecond without sleeping; on the system clock they come
 * from the event loop. The fixture counts timeouts in `fired`.
 */
#include <gtest/gtest.h>

#include <memory>

#include "support/run_coroutine.h"
#include "util/clock.h"
#include "util/clock_timer.h"

namespace {

using namespace std::chrono_literals;

// The manual clock counts in microseconds.
constexpr int64_t kTimerSecond = 1000000;

class ClockTimerOnManualClock : public ::testing::Test {
protected:
    ManualClock clock{1700000000LL * kTimerSecond};
    // The order of these members matters: the timer is built after its clock is in use and
    // destroyed before that clock goes.
    ScopedClock useClock{clock};
    ClockTimer timer;
    int fired = 0;

    ClockTimerOnManualClock() {
        QObject::connect(&timer, &ClockTimer::timeout, [this] { ++fired; });
    }
};

TEST_F(ClockTimerOnManualClock, SingleShotFiresWhenTheClockReachesItsDeadline) {
    timer.setSingleShot(true);
    timer.start(10s);
    // One microsecond short of the deadline.
    clock.advance(10 * kTimerSecond - 1);
    EXPECT_EQ(fired, 0);
    EXPECT_TRUE(timer.isActive());
    clock.advance(1);
    EXPECT_EQ(fired, 1);
    EXPECT_FALSE(timer.isActive());
    clock.advance(60 * kTimerSecond);
    EXPECT_EQ(fired, 1);
}

TEST_F(ClockTimerOnManualClock, RepeatingFiresOncePerIntervalPassed) {
    timer.start(30s);
    // Passes 30, 60 and 90 s. The next 25 s reach exactly 120 s, so intervals are counted from the
    // start, not from the end of a move.
    clock.advance(95 * kTimerSecond);
    EXPECT_EQ(fired, 3);
    clock.advance(25 * kTimerSecond);
    EXPECT_EQ(fired, 4);
    EXPECT_TRUE(timer.isActive());
}

TEST_F(ClockTimerOnManualClock, StartAgainMeasuresFromNowAndStopDisarms) {
    timer.setSingleShot(true);
    timer.start(10s);
    clock.advance(8 * kTimerSecond);
    // Moves the deadline from 10 s to 18 s; the clock then stops at 16 s.
    timer.start(10s);
    clock.advance(8 * kTimerSecond);
    EXPECT_EQ(fired, 0);
    timer.stop();
    clock.advance(60 * kTimerSecond);
    EXPECT_EQ(fired, 0);
}

TEST_F(ClockTimerOnManualClock, AHandlerMayDeleteItsTimerOrStartAnother) {
    auto owned = std::make_unique<ClockTimer>();
    owned->start(5s);
    ClockTimer second;
    second.setSingleShot(true);
    QObject::connect(owned.get(), &ClockTimer::timeout, [&] {
        owned.reset();
        second.start(5s);
    });
    QObject::connect(&second, &ClockTimer::timeout, [this] { ++fired; });
    // The first timer is due at 5 s, but its handler already sees the clock at 20 s, so the second
    // is due at 25 s.
    clock.advance(20 * kTimerSecond);
    EXPECT_FALSE(owned);
    EXPECT_EQ(fired, 0) << "the second timer starts at the move's end time";
    clock.advance(5 * kTimerSecond);
    EXPECT_EQ(fired, 1);
}

TEST(ClockTimer, OutlivesTheManualClockItWasStartedOn) {
    ClockTimer timer;
    {
        ManualClock clock(0);
        ScopedClock useClock(clock);
        timer.start(1s);
    }
    // The clock is gone while the timer was still armed: the timer must count as stopped, and
    // stop() must not touch the old clock.
    EXPECT_FALSE(timer.isActive());
    timer.stop();
}

TEST(ClockTimer, UsesTheEventLoopOnTheSystemClock) {
    ClockTimer timer;
    timer.setSingleShot(true);
    int fired = 0;
    QObject::connect(&timer, &ClockTimer::timeout, [&] { ++fired; });
    timer.start(1ms);
    EXPECT_TRUE(timer.isActive());
    EXPECT_TRUE(waitUntil([&] { return fired == 1; }));
    EXPECT_FALSE(timer.isActive());
}

}  // namespace
