/*
 * Keeps the process's list of running writes, where an entry is removed by the identity of its
 * command and looked up by content.
 */
#include "services/core/writes_in_flight.h"

#include <algorithm>

WritesInFlight& WritesInFlight::instance() {
    static WritesInFlight* writes = new WritesInFlight;  // lives until the process ends
    return *writes;
}

void WritesInFlight::begin(const QueuedCommandRef& ref) {
    m_writes.push_back(ref);
}

void WritesInFlight::end(const QueuedCommandRef& ref) {
    // Two writes with equal content can be listed at once, so the command itself is compared here,
    // not sameAs() as in contains(). An unknown ref changes nothing and sends no signal.
    const auto it = std::find_if(m_writes.begin(), m_writes.end(), [&ref](const auto& write) {
        return write.command == ref.command && write.boxName == ref.boxName && write.key == ref.key;
    });
    if (it != m_writes.end()) {
        m_writes.erase(it);
        Q_EMIT ended();
    }
}

bool WritesInFlight::contains(const QString& boxName, int64_t key,
                              const LocalCommand& command) const {
    return std::any_of(m_writes.begin(), m_writes.end(), [&](const QueuedCommandRef& write) {
        return write.key == key && write.boxName == boxName && write.command->sameAs(command);
    });
}
