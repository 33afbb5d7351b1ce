#pragma once

#include <QCoroTask>

#include <concepts>
#include <cstddef>
#include <functional>
#include <type_traits>
#include <utility>

// What a button does when tapped: nothing (the button is disabled), a plain
// call, or work that runs on (a coroutine task) and keeps the button busy
// until it ends. Made from any callable; one that returns a QCoro::Task<> is
// the running kind.
class ButtonAction {
public:
    using Plain = std::function<void()>;
    using Running = std::function<QCoro::Task<>()>;

    ButtonAction() = default;
    ButtonAction(std::nullptr_t) {}
    ButtonAction(Plain plain) : m_plain(std::move(plain)) {}
    ButtonAction(Running running) : m_running(std::move(running)) {}

    template <class F>
    requires std::invocable<F&> &&(!std::is_same_v<std::remove_cvref_t<F>, ButtonAction>)&&(
        !std::is_same_v<std::remove_cvref_t<F>, Plain>)&&(!std::is_same_v<std::remove_cvref_t<F>,
                                                                          Running>)
        ButtonAction(F f) {
        if constexpr (std::is_same_v<std::invoke_result_t<F&>, QCoro::Task<>>) {
            m_running = std::move(f);
        } else {
            m_plain = [g = std::move(f)]() mutable { g(); };
        }
    }

    bool isEmpty() const { return !m_plain && !m_running; }
    bool isRunning() const { return bool(m_running); }
    const Plain& plain() const { return m_plain; }
    const Running& running() const { return m_running; }

private:
    Plain m_plain;
    Running m_running;
};
