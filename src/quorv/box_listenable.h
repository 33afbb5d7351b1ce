#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "quorv/subscription.h"

namespace quorv {

class Box;

// Calls its listeners, in the order they were added, on every change of a
// box: once per changed key, with no filter. It watches the box only while it
// has listeners.
class BoxListenable {
public:
    using Listener = std::function<void()>;
    using ListenerId = std::uint64_t;

    explicit BoxListenable(std::shared_ptr<Box> box);

    ListenerId addListener(Listener listener);
    void removeListener(ListenerId id);
    bool hasListeners() const { return !m_listeners->empty(); }

private:
    using Listeners = std::vector<std::pair<ListenerId, Listener>>;

    std::shared_ptr<Box> m_box;
    std::shared_ptr<Listeners> m_listeners = std::make_shared<Listeners>();
    ListenerId m_nextId = 1;
    Subscription m_subscription;
};

}  // namespace quorv
