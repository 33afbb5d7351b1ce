/*
 * Fans one box subscription out to a list of listeners, subscribing for the first and cancelling
 * after the last.
 */
#include "quorv/box_listenable.h"

#include <algorithm>

#include "quorv/box.h"

namespace quorv {

BoxListenable::BoxListenable(std::shared_ptr<Box> box) : m_box(std::move(box)) {}

BoxListenable::ListenerId BoxListenable::addListener(Listener listener) {
    if (m_listeners->empty()) {
        // The lambda shares the list, so it stays valid if this object goes away. Watching before
        // the listener is stored means a closed box throws with the list unchanged.
        m_subscription = m_box->watch([listeners = m_listeners](const BoxEvent&) {
            // A copy: a listener may add or remove listeners.
            const Listeners current = *listeners;
            for (const auto& entry : current) {
                entry.second();
            }
        });
    }
    const ListenerId id = m_nextId++;
    m_listeners->emplace_back(id, std::move(listener));
    return id;
}

void BoxListenable::removeListener(ListenerId id) {
    std::erase_if(*m_listeners, [id](const auto& entry) { return entry.first == id; });
    if (m_listeners->empty()) {
        m_subscription.cancel();
    }
}

}  // namespace quorv
