#include "util/scoped_state.h"

#include <algorithm>
#include <vector>

namespace {

// Every live state with its serial, in the order made. The UI thread alone
// makes, drops and destroys them.
struct LiveScopedState {
    ScopedState* state;
    uint64_t serial;
    bool operator==(const LiveScopedState&) const = default;
};

std::vector<LiveScopedState>& liveScopedStates() {
    static std::vector<LiveScopedState> states;
    return states;
}

uint64_t nextScopedStateSerial() {
    static uint64_t serial = 0;
    return ++serial;
}

}  // namespace

ScopedState::ScopedState(StateScope scope) : m_scope(scope), m_serial(nextScopedStateSerial()) {
    liveScopedStates().push_back({this, m_serial});
}

ScopedState::~ScopedState() {
    std::erase(liveScopedStates(), LiveScopedState{this, m_serial});
}

void ScopedState::drop() {
    ++m_epoch;
    dropScopedState();
}

void ScopedState::endScope(StateScope scope) {
    // A drop tells its watchers at once; one of them may make or destroy
    // states meanwhile, so the walk goes over a copy and skips the gone. The
    // serial tells a state made since at a gone one's address.
    const std::vector<LiveScopedState> states = liveScopedStates();
    for (const LiveScopedState& entry : states) {
        const std::vector<LiveScopedState>& live = liveScopedStates();
        if (std::find(live.begin(), live.end(), entry) == live.end()) {
            continue;
        }
        if (entry.state->m_scope >= scope) {
            entry.state->drop();
        }
    }
}

void ScopeTracker::follow(SessionScopeKey now) {
    std::optional<StateScope> ended;
    if (now.userId != m_last.userId) {
        ended = StateScope::User;
    } else if (now.corporationId != m_last.corporationId) {
        ended = StateScope::Corporation;
    } else if (now.businessId != m_last.businessId) {
        ended = StateScope::Business;
    }
    m_last = std::move(now);
    if (ended) {
        ScopedState::endScope(*ended);
    }
}
