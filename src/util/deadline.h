// Waiting for a task with a deadline WITHOUT cancelling it. The caller gets the
// value when it came in time, the task's exception when it failed in time, or
// nothing when the deadline passed first. The task then keeps running; its late
// outcome goes to `onLate` so the owner can reconcile it (a late success that
// must replace what was done in the meantime).
#pragma once

#include <QCoroSignal>
#include <QCoroTask>

#include <chrono>
#include <exception>
#include <functional>
#include <memory>
#include <optional>
#include <type_traits>

#include "util/deadline_race.h"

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
    std::unique_ptr<DeadlineRace> race = std::make_unique<DeadlineRace>();
};

template <typename T>
QCoro::Task<> runRace(QCoro::Task<T> task, std::shared_ptr<RaceState<T>> state) {
    try {
        state->value.emplace(co_await task);
    } catch (...) {
        state->error = std::current_exception();
    }
    state->finished = true;
    if (!state->timedOut) {
        Q_EMIT state->race->settled();
    } else if (state->onLate) {
        state->onLate(LateOutcome<T>{std::move(state->value), state->error});
    }
}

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
        co_await qCoro(state->race.get(), &DeadlineRace::settled, deadline);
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
