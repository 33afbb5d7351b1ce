// Runs a coroutine to completion inside a test: the event loop turns until the
// task is done, or fails the test after a safety deadline (a hung await must
// not hang the suite).
#pragma once

#include <QCoroTask>
#include <QEventLoop>
#include <QPointer>
#include <QTimer>

#include <chrono>
#include <exception>
#include <functional>
#include <memory>
#include <optional>
#include <stdexcept>

class CoroutineDeadlineExceeded : public std::runtime_error {
public:
    CoroutineDeadlineExceeded()
        : std::runtime_error("the coroutine did not finish before the safety deadline") {}
};

namespace run_detail {

template <typename T>
struct Outcome {
    std::optional<T> value;
    std::exception_ptr error;
    bool done = false;
    QPointer<QEventLoop> loop;
};

template <typename T>
QCoro::Task<> drive(QCoro::Task<T> task, std::shared_ptr<Outcome<T>> outcome) {
    try {
        outcome->value.emplace(co_await task);
    } catch (...) {
        outcome->error = std::current_exception();
    }
    outcome->done = true;
    if (outcome->loop) {
        outcome->loop->quit();
    }
}

inline QCoro::Task<bool> asValue(QCoro::Task<> task) {
    co_await task;
    co_return true;
}

}  // namespace run_detail

// Only a safety net for a hung await: far above what the slowest step takes on
// a machine that other work keeps busy. Tests wait for events, never for time.
extern const std::chrono::milliseconds kCoroutineSafetyDeadline;

// The task's value, or its exception rethrown; CoroutineDeadlineExceeded when
// it is still running at the deadline.
template <typename T>
T runCoroutine(QCoro::Task<T> task, std::chrono::milliseconds deadline = kCoroutineSafetyDeadline) {
    auto outcome = std::make_shared<run_detail::Outcome<T>>();
    QEventLoop loop;
    outcome->loop = &loop;
    run_detail::drive(std::move(task), outcome);
    if (!outcome->done) {
        QTimer::singleShot(deadline, &loop, &QEventLoop::quit);
        loop.exec();
    }
    outcome->loop = nullptr;
    if (!outcome->done) {
        throw CoroutineDeadlineExceeded();
    }
    if (outcome->error) {
        std::rethrow_exception(outcome->error);
    }
    return std::move(*outcome->value);
}

inline void runCoroutine(QCoro::Task<> task,
                         std::chrono::milliseconds deadline = kCoroutineSafetyDeadline) {
    runCoroutine(run_detail::asValue(std::move(task)), deadline);
}

// Turns the event loop until `condition` holds; false when the deadline passed.
bool waitUntil(const std::function<bool()>& condition,
               std::chrono::milliseconds deadline = kCoroutineSafetyDeadline);
