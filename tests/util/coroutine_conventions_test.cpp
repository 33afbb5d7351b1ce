#include <gtest/gtest.h>

#include <QObject>

#include <memory>
#include <optional>

#include "support/run_coroutine.h"
#include "support/signal_gate.h"
#include "util/deadline.h"
#include "util/mount_guard.h"

namespace {

using std::chrono::milliseconds;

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
    gate.fail();
    ASSERT_TRUE(waitUntil([&] { return late.has_value(); }));
    EXPECT_FALSE(late->value.has_value());
    EXPECT_TRUE(late->error);
}

TEST(MountGuard, TellsWhetherTheObjectStillLivesAfterAnAwait) {
    auto screen = std::make_unique<QObject>();
    MountGuard<QObject> guard(screen.get());
    EXPECT_TRUE(guard.isMounted());
    screen.reset();
    EXPECT_FALSE(guard.isMounted());
    EXPECT_EQ(guard.get(), nullptr);
}

}  // namespace
