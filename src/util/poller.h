// Asks again at an interval until an answer is done, a number of times at most.
// A run ends early, without a last answer, when the object it works for is gone
// or a newer run of the same poller started; it notices that after each wait
// and each check, so nothing it was given is used once that happened.
#pragma once

#include <QCoroTask>
#include <QObject>
#include <QPointer>

#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>

#include "util/clock_wait.h"

enum class PollEnd {
    Done,       // a check's answer passed the done test
    Exhausted,  // every check ran and none was done
    Stopped,    // the owner went away, or stop() or a newer run came first
};

template <typename T>
struct PollResult {
    PollEnd end;
    // The answer that was done (Done only).
    std::optional<T> answer;
};

class Poller {
public:
    // Each check comes `interval` after the previous one (the first `interval`
    // after the run starts); `owner` is what the answers are for.
    Poller(QObject* owner, std::chrono::milliseconds interval, int checks);
    ~Poller();
    Poller(const Poller&) = delete;
    Poller& operator=(const Poller&) = delete;

    // Runs the checks, ending any earlier run of this poller. `check` gives the
    // task of one check: make it call a coroutine that takes its values as
    // parameters (a capturing coroutine lambda would not outlive its call).
    // A check's exception ends the run and passes to the caller.
    template <typename T>
    QCoro::Task<PollResult<T>> run(std::function<QCoro::Task<T>()> check,
                                   std::function<bool(const T&)> done) {
        return poll<T>(m_owner, m_generation, ++*m_generation, m_interval, m_checks,
                       std::move(check), std::move(done));
    }

    // Ends the current run at its next wait or check.
    void stop() { ++*m_generation; }

private:
    // Free of `this`: the poller may be destroyed with its owner mid-run.
    template <typename T>
    static QCoro::Task<PollResult<T>> poll(QPointer<QObject> owner,
                                           std::shared_ptr<uint64_t> generation, uint64_t run,
                                           std::chrono::milliseconds interval, int checks,
                                           std::function<QCoro::Task<T>()> check,
                                           std::function<bool(const T&)> done) {
        for (int i = 0; i < checks; ++i) {
            co_await waitOnClock(interval);
            if (!isCurrent(owner, *generation, run)) {
                co_return PollResult<T>{PollEnd::Stopped, std::nullopt};
            }
            QCoro::Task<T> task = check();
            T answer = co_await std::move(task);
            if (!isCurrent(owner, *generation, run)) {
                co_return PollResult<T>{PollEnd::Stopped, std::nullopt};
            }
            if (done(answer)) {
                co_return PollResult<T>{PollEnd::Done, std::move(answer)};
            }
        }
        co_return PollResult<T>{PollEnd::Exhausted, std::nullopt};
    }

    static bool isCurrent(const QPointer<QObject>& owner, uint64_t generation, uint64_t run) {
        return !owner.isNull() && generation == run;
    }

    QPointer<QObject> m_owner;
    std::shared_ptr<uint64_t> m_generation = std::make_shared<uint64_t>(0);
    std::chrono::milliseconds m_interval;
    int m_checks;
};
