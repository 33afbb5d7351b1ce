#pragma once

#include <memory>

namespace quorv {

// A listener's registration. Cancelling it (or destroying it) stops delivery,
// including of events already queued but not yet delivered.
class [[nodiscard]] Subscription {
public:
    Subscription() = default;
    explicit Subscription(std::shared_ptr<bool> active) : m_active(std::move(active)) {}
    ~Subscription() { cancel(); }

    Subscription(Subscription&&) noexcept = default;
    Subscription& operator=(Subscription&& other) noexcept {
        if (this != &other) {
            cancel();
            m_active = std::move(other.m_active);
        }
        return *this;
    }
    Subscription(const Subscription&) = delete;
    Subscription& operator=(const Subscription&) = delete;

    void cancel() {
        if (m_active) {
            *m_active = false;
            m_active.reset();
        }
    }
    bool isActive() const { return m_active && *m_active; }

private:
    std::shared_ptr<bool> m_active;
};

}  // namespace quorv
