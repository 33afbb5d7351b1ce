/*
 * Checks how awaitWithDeadline() ends a wait and how MountGuard notices a deleted object. Gates
 * play the unfinished work: a SignalGate is finished through the event loop, a DeadlineDirectGate
 * inside the call to open(). In time, the value is returned or the failure rethrown; after the
 * deadline the result is empty, the task runs on and its outcome goes to the late handler.
 */
#include <gtest/gtest.h>

#include <QObject>

#include <coroutine>
#include <memory>
#include <optional>
#include <utility>

#include "support/run_coroutine.h"
#include "support/signal_gate.h"
#include "util/deadline.h"
#include "util/mount_guard.h"

namespace {

using std::chrono::milliseconds;

// Short, as the time-out tests wait it out in full; the tests that must finish in time allow 5000
// ms instead.
constexpr milliseconds kDeadline{50};

TEST(AwaitWithDeadline, AValueInTimeIsReturned) {
    SignalGate gate;
    QTimer::singleShot(0, &gate, [&] { gate.open(7); });
    const auto result = runCoroutine(awaitWithDeadline(gate.wait(), milliseconds(5000)));
    EXPECT_EQ(result, 7);
}

TEST(AwaitWithDeadline, AFailureInTimeIsRethrown) {
    SignalGate gate;
    QTimer::singleShot(0, &gate, [&] { gate.fail(); });
    EXPECT_THROW(runCoroutine(awaitWithDeadline(gate.wait(), milliseconds(5000))),
                 std::runtime_error);
}

// A task its test finishes by a plain call, resuming it on the spot.
class DeadlineDirectGate {
public:
    QCoro::Task<int> wait() {
        Parked parked{this};
        co_await parked;
        co_return m_value;
    }
    // Needs a waiter: wait() must have run up to its co_await, since resuming an empty handle is
    // undefined.
    void open(int value) {
        // Set before resuming, because wait() reads it as soon as it goes on.
        m_value = value;
        // The handle is cleared first, so the same suspension cannot be resumed twice.
        std::exchange(m_waiting, {}).resume();
    }

private:
    struct Parked {
        DeadlineDirectGate* gate;
        // Not ready even if a value is there, so each wait() parks until open().
        bool await_ready() const noexcept { return false; }
        void await_suspend(std::coroutine_handle<> waiting) noexcept { gate->m_waiting = waiting; }
        void await_resume() const noexcept {}
    };
    std::coroutine_handle<> m_waiting;
    int m_value = 0;
};

QCoro::Task<> deadlineWaitInto(DeadlineDirectGate* gate, std::optional<int>* into) {
    QCoro::Task<int> waiting = gate->wait();
    *into = co_await awaitWithDeadline(std::move(waiting), milliseconds(5000));
}

TEST(AwaitWithDeadline, AValueInTimeReachesTheCallerBeforeTheEventLoopTurns) {
    // What the caller does with the value must not wait for a turn of the
    // loop that no request or worker counts: work would look finished early.
    DeadlineDirectGate gate;
    std::optional<int> got;
    QCoro::Task<> caller = deadlineWaitInto(&gate, &got);
    EXPECT_FALSE(got.has_value());
    gate.open(5);
    // Nothing has run the event loop since open(), so the value must have arrived within that
    // call.
    EXPECT_EQ(got, 5);
    EXPECT_TRUE(caller.isReady());
}

// Even with a deadline of 0 ms the finished task must win over the time-out.
TEST(AwaitWithDeadline, ATaskThatAlreadyFinishedNeedsNoWait) {
    const auto ready = []() -> QCoro::Task<int> { co_return 3; };
    EXPECT_EQ(runCoroutine(awaitWithDeadline(ready(), milliseconds(0))), 3);
}

TEST(AwaitWithDeadline, TimesOutWithoutCancellingAndHandsTheLateValueOn) {
    SignalGate gate;
    std::optional<LateOutcome<int>> late;
    const auto result = runCoroutine(awaitWithDeadline(
        gate.wait(), kDeadline, [&](LateOutcome<int> outcome) { late = outcome; }));
    EXPECT_FALSE(result.has_value());
    // The time-out itself does not call the handler; that happens when the task ends.
    EXPECT_FALSE(late.has_value());

    gate.open(11);  // the task was still waiting: it finishes now
    ASSERT_TRUE(waitUntil([&] { return late.has_value(); }));
    EXPECT_EQ(late->value, 11);
    EXPECT_FALSE(late->error);
}

TEST(AwaitWithDeadline, ALateFailureReachesTheHandlerAsAnError) {
    SignalGate gate;
    std::optional<LateOutcome<int>> late;
    runCoroutine(awaitWithDeadline(gate.wait(), kDeadline,
                                   [&](LateOutcome<int> outcome) { late = outcome; }));
    // A late failure has no caller left to be thrown to, so it arrives in `error` with `value`
    // empty.
    gate.fail();
    ASSERT_TRUE(waitUntil([&] { return late.has_value(); }));
    EXPECT_FALSE(late->value.has_value());
    EXPECT_TRUE(late->error);
}

TEST(MountGuard, TellsWhetherTheObjectStillLivesAfterAnAwait) {
    auto screen = std::make_unique<QObject>();
    MountGuard<QObject> guard(screen.get());
    EXPECT_TRUE(guard.isMounted());
    // Stands for an object that goes away while a coroutine is suspended; the guard must then give
    // null, not the old pointer.
    screen.reset();
    EXPECT_FALSE(guard.isMounted());
    EXPECT_EQ(guard.get(), nullptr);
}

}  // namespace
