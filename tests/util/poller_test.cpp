// Polling on the application clock: when checks happen, how a run ends, and
// that an owner gone or a newer run stops an older one without a last answer.

#include "util/poller.h"

#include <gtest/gtest.h>

#include <QCoreApplication>

#include <memory>
#include <stdexcept>

#include "util/clock.h"
#include "util/clock_wait.h"

namespace {

using namespace std::chrono_literals;

// The clock counts in microseconds.
constexpr int64_t kSecond = 1'000'000;

// What one run was asked and how it ended.
struct RunLog {
    int checks = 0;
    int doneTests = 0;
    // Stays empty while the run goes on, and also when it ends with an error.
    std::optional<PollResult<int>> result;
    std::exception_ptr error;
};

// Answers the number of this check; `answerDelay` holds the answer that long.
QCoro::Task<int> countedCheck(std::shared_ptr<RunLog> log, std::chrono::milliseconds answerDelay) {
    // Counted before any wait, so a check shows in the log as soon as it starts, even while its
    // answer is held back. The log is shared by value, which keeps it alive while the coroutine is
    // suspended.
    const int number = ++log->checks;
    if (answerDelay.count() > 0) {
        co_await waitOnClock(answerDelay);
    }
    co_return number;
}

QCoro::Task<int> failingCheck() {
    throw std::runtime_error("check failed");
    // Unreachable, but it makes the function a coroutine. Without it the exception would leave the
    // call itself instead of being kept in the task until awaited.
    co_return 0;
}

// Turns the end of a run into data the test can inspect: either the result or the error is set.
// Catching everything matters because no one awaits this task.
QCoro::Task<> record(QCoro::Task<PollResult<int>> task, std::shared_ptr<RunLog> log) {
    try {
        PollResult<int> result = co_await std::move(task);
        log->result = std::move(result);
    } catch (...) {
        log->error = std::current_exception();
    }
}

class PollerTest : public ::testing::Test {
protected:
    // Starts a run whose answer is done from check `doneAt` on.
    std::shared_ptr<RunLog> start(Poller& runner, int doneAt,
                                  std::chrono::milliseconds answerDelay = 0ms) {
        // Shared between the check, the done test and record, so the test can read it after the
        // run, the owner or the poller has gone.
        auto log = std::make_shared<RunLog>();
        // A plain lambda that calls the coroutine with its captures as arguments; they are copied
        // into the coroutine's frame, so nothing there depends on the lambda still existing.
        std::function<QCoro::Task<int>()> check = [log, answerDelay] {
            return countedCheck(log, answerDelay);
        };
        std::function<bool(const int&)> done = [log, doneAt](const int& number) {
            ++log->doneTests;
            return number >= doneAt;
        };
        QCoro::Task<PollResult<int>> run = runner.run(std::move(check), std::move(done));
        record(std::move(run), log);
        return log;
    }

    void advance(int64_t microseconds) {
        // Events are processed after the step so that continuations posted by a wait that fell due
        // run before the test looks.
        clock.advance(microseconds);
        QCoreApplication::processEvents();
    }
    // Goes second by second, so a wait begun after one check starts near its due time and not at
    // the end of one long jump.
    void advanceSeconds(int seconds) {
        for (int i = 0; i < seconds; ++i) {
            advance(kSecond);
        }
    }

    // The order of the members counts: they are destroyed in reverse, so the poller goes before
    // its owner, and the scoped clock before the clock it refers to.
    ManualClock clock{1'700'000'000 * kSecond};
    ScopedClock scopedClock{clock};
    std::unique_ptr<QObject> owner = std::make_unique<QObject>();
    // A check every 5 seconds, at most 8 of them.
    Poller poller{owner.get(), 5s, 8};
};

TEST_F(PollerTest, ChecksEveryIntervalUntilAnAnswerIsDone) {
    const auto log = start(poller, 3);
    // One microsecond short of the interval.
    advance(5 * kSecond - 1);
    EXPECT_EQ(log->checks, 0) << "the first check waits a whole interval";
    advance(1);
    EXPECT_EQ(log->checks, 1);
    // Checks fall at 5, 10 and 15 seconds, and the third answer is the one accepted.
    advanceSeconds(10);
    ASSERT_TRUE(log->result.has_value());
    EXPECT_EQ(log->result->end, PollEnd::Done);
    EXPECT_EQ(log->result->answer, 3);
    EXPECT_EQ(log->checks, 3);

    advanceSeconds(60);
    EXPECT_EQ(log->checks, 3);
}

TEST_F(PollerTest, RunsOutAfterTheLastCheck) {
    const auto log = start(poller, 100);
    // Seven checks by 35 seconds; the eighth, at 40, is the last allowed and its answer is not
    // accepted either, so the run ends without one.
    advanceSeconds(35);
    EXPECT_EQ(log->checks, 7);
    EXPECT_FALSE(log->result.has_value());
    advanceSeconds(5);
    ASSERT_TRUE(log->result.has_value());
    EXPECT_EQ(log->result->end, PollEnd::Exhausted);
    EXPECT_FALSE(log->result->answer.has_value());
    EXPECT_EQ(log->checks, 8);
    advanceSeconds(60);
    EXPECT_EQ(log->checks, 8);
}

TEST_F(PollerTest, AnOwnerGoneBetweenChecksStopsTheRunAtItsNextWait) {
    const auto log = start(poller, 100);
    advanceSeconds(10);
    owner.reset();
    advanceSeconds(60);
    EXPECT_EQ(log->checks, 2);
    ASSERT_TRUE(log->result.has_value());
    EXPECT_EQ(log->result->end, PollEnd::Stopped);
}

TEST_F(PollerTest, AnAnswerArrivingAfterTheOwnerWentIsNotTested) {
    // The first answer would be accepted, but it is held for 2 seconds: asked at 5, it arrives at
    // 7, after the owner has gone. The done test must not run then.
    const auto log = start(poller, 1, 2s);
    advanceSeconds(5);
    EXPECT_EQ(log->checks, 1);
    owner.reset();
    advanceSeconds(2);
    ASSERT_TRUE(log->result.has_value());
    EXPECT_EQ(log->result->end, PollEnd::Stopped);
    EXPECT_EQ(log->doneTests, 0);
}

TEST_F(PollerTest, ANewerRunStopsTheOlderOne) {
    const auto older = start(poller, 100);
    advanceSeconds(7);
    const auto newer = start(poller, 2);
    // At 10 seconds the older run's wait is over and it finds itself replaced. The newer one began
    // at 7, so its checks fall at 12 and 17.
    advanceSeconds(3);
    ASSERT_TRUE(older->result.has_value());
    EXPECT_EQ(older->result->end, PollEnd::Stopped);
    EXPECT_EQ(older->checks, 1);
    EXPECT_EQ(newer->checks, 0) << "the newer run counts its own interval";
    advanceSeconds(2);
    EXPECT_EQ(newer->checks, 1);
    advanceSeconds(5);
    ASSERT_TRUE(newer->result.has_value());
    EXPECT_EQ(newer->result->end, PollEnd::Done);
    EXPECT_EQ(newer->result->answer, 2);
}

TEST_F(PollerTest, StopAndThePollerGoingAwayEndTheRun) {
    const auto stopped = start(poller, 100);
    advanceSeconds(5);
    poller.stop();
    advanceSeconds(30);
    EXPECT_EQ(stopped->checks, 1);
    ASSERT_TRUE(stopped->result.has_value());
    EXPECT_EQ(stopped->result->end, PollEnd::Stopped);

    auto own = std::make_unique<Poller>(owner.get(), 5s, 8);
    const auto orphaned = start(*own, 100);
    // Destroyed while its run waits for the first check. The run must still end as stopped when it
    // resumes, without a check.
    own.reset();
    advanceSeconds(30);
    EXPECT_EQ(orphaned->checks, 0);
    ASSERT_TRUE(orphaned->result.has_value());
    EXPECT_EQ(orphaned->result->end, PollEnd::Stopped);
}

TEST_F(PollerTest, ACheckThatFailsEndsTheRunWithItsError) {
    auto log = std::make_shared<RunLog>();
    std::function<QCoro::Task<int>()> check = [] { return failingCheck(); };
    // Accepts nothing, so the error is the one thing that can end the run at its first check.
    std::function<bool(const int&)> done = [](const int&) { return false; };
    QCoro::Task<PollResult<int>> run = poller.run(std::move(check), std::move(done));
    record(std::move(run), log);
    advanceSeconds(5);
    ASSERT_TRUE(log->error);
    EXPECT_THROW(std::rethrow_exception(log->error), std::runtime_error);
    EXPECT_FALSE(log->result.has_value());
}

}  // namespace
