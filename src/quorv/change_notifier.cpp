/*
 * Hands box events to subscribers through the dispatcher, each entry sharing an active flag with
 * its Subscription.
 */
#include "quorv/change_notifier.h"

#include <algorithm>

namespace quorv {

ChangeNotifier::ChangeNotifier(Dispatcher dispatcher) : m_dispatcher(std::move(dispatcher)) {}

Subscription ChangeNotifier::subscribe(Listener listener) {
    // After close() the caller gets a subscription that is already inactive.
    auto active = std::make_shared<bool>(!m_closed);
    if (!m_closed) {
        m_entries.push_back(std::make_shared<Entry>(Entry{std::move(listener), active}));
    }
    return Subscription(std::move(active));
}

bool ChangeNotifier::listening() {
    // Inactive entries are dropped here, not at the moment they are cancelled.
    std::erase_if(m_entries, [](const auto& entry) { return !*entry->active; });
    return !m_closed && !m_entries.empty() && m_dispatcher;
}

void ChangeNotifier::notify(BoxEvent event) {
    if (!listening()) {
        return;
    }
    // The task owns copies of the list and event, and tests each flag on delivery, so a listener
    // made inactive in between is skipped.
    m_dispatcher([listeners = m_entries, event = std::move(event)] {
        for (const auto& entry : listeners) {
            if (*entry->active) {
                entry->listener(event);
            }
        }
    });
}

void ChangeNotifier::close() {
    m_closed = true;
    m_entries.clear();
}

}  // namespace quorv
