#pragma once

#include <functional>
#include <memory>
#include <vector>

#include "quorv/box_event.h"
#include "quorv/dispatcher.h"
#include "quorv/subscription.h"

namespace quorv {

// The broadcast stream of a box's change events. Each event goes to the
// listeners subscribed when it was raised, through the dispatcher, in the
// order raised; a listener that subscribes later does not see it. Events
// raised while nobody listens are dropped.
class ChangeNotifier {
public:
    using Listener = std::function<void(const BoxEvent&)>;

    explicit ChangeNotifier(Dispatcher dispatcher);

    Subscription subscribe(Listener listener);
    void notify(BoxEvent event);
    // Whether an event raised now would reach anyone; when not, callers can
    // skip building it (a copy of the key and the value).
    bool listening();
    // Ends the stream: later events are dropped, later subscriptions inactive.
    void close();
    bool isClosed() const { return m_closed; }

private:
    struct Entry {
        Listener listener;
        std::shared_ptr<bool> active;
    };

    Dispatcher m_dispatcher;
    std::vector<std::shared_ptr<Entry>> m_entries;
    bool m_closed = false;
};

}  // namespace quorv
