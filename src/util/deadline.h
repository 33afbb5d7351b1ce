// Waiting for a task with a deadline WITHOUT cancelling it. The caller gets the
// value when it came in time, the task's exception when it failed in time, or
// nothing when the deadline passed first. The task then keeps running; its late
// outcome goes to `onLate` so the owner can reconcile it (a late success that
// must replace what was done in the meantime).
#pragma once

#include <QCoroTask>
#include <QTimer>

#include <chrono>
#include <coroutine>
#include <exception>
#include <functional>
#include <memory>
#include <optional>
#include <type_traits>
#include <utility>

template <typename T>
struct LateOutcome {
    std::optional<T> value;    // set when the task succeeded
    std::exception_ptr error;  // set when it failed
};

template <typename T>
using LateHandler = std::function<void(LateOutcome<T>)>;

namespace deadline_detail {

template <typename T>
struct RaceState {
    std::optional<T> value;
    std::exception_ptr error;
    bool finished = false;
    bool timedOut = false;
    LateHandler<T> onLate;
    // The caller while it waits; whichever comes first resumes it.
    std::coroutine_handle<> waiting;
};

// Resumes a waiting caller at once, never from a later turn of the event loop:
// between the task's end and the caller going on, no request, worker or timer
// would tell that work is still under way.
inline void resumeRaceWaiter(std::coroutine_handle<>& waiting) {
    if (const std::coroutine_handle<> caller = std::exchange(waiting, {})) {
        caller.resume();
    }
}

template <typename T>
QCoro::Task<> runRace(QCoro::Task<T> task, std::shared_ptr<RaceState<T>> state) {
    try {
        state->value.emplace(co_await task);
    } catch (...) {
        state->error = std::current_exception();
    }
    state->finished = true;
    if (!state->timedOut) {
        resumeRaceWaiter(state->waiting);
    } else if (state->onLate) {
        state->onLate(LateOutcome<T>{std::move(state->value), state->error});
    }
}

// The caller's wait for the task, up to the deadline.
template <typename T>
class RaceWait {
public:
    RaceWait(std::shared_ptr<RaceState<T>> state, std::chrono::milliseconds deadline)
        : m_state(std::move(state)), m_deadline(deadline) {}

    bool await_ready() const noexcept { return m_state->finished; }
    void await_suspend(std::coroutine_handle<> caller) {
        m_state->waiting = caller;
        m_timer->setSingleShot(true);
        QObject::connect(m_timer.get(), &QTimer::timeout, m_timer.get(),
                         [state = m_state] { resumeRaceWaiter(state->waiting); });
        m_timer->start(m_deadline);
    }
    void await_resume() { m_timer->stop(); }

private:
    std::shared_ptr<RaceState<T>> m_state;
    std::chrono::milliseconds m_deadline;
    // Shared: the coroutine machinery may copy the awaiter it is given.
    std::shared_ptr<QTimer> m_timer = std::make_shared<QTimer>();
};

}  // namespace deadline_detail

template <typename T>
QCoro::Task<std::optional<T>> awaitWithDeadline(QCoro::Task<T> task,
                                                std::chrono::milliseconds deadline,
                                                std::type_identity_t<LateHandler<T>> onLate = {}) {
    static_assert(!std::is_void_v<T>, "wait for a task that yields a value");
    auto state = std::make_shared<deadline_detail::RaceState<T>>();
    // The runner owns the task from here on; it finishes on its own even when
    // nobody waits any more.
    deadline_detail::runRace(std::move(task), state);
    if (!state->finished) {
        deadline_detail::RaceWait<T> wait(state, deadline);
        co_await wait;
    }
    if (!state->finished) {
        state->timedOut = true;
        state->onLate = std::move(onLate);
        co_return std::nullopt;
    }
    if (state->error) {
        std::rethrow_exception(state->error);
    }
    co_return std::move(state->value);
}
