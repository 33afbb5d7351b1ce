// What belongs to whom. State kept in memory (lists, the record open, a
// selection, a search text) belongs to the signed-in user, to the selected
// corporation or to the selected business, and goes when that ends: a user's
// at sign-out and at a sign-in as another user, a corporation's also when
// another corporation (or none) is selected, a business's also when another
// business (or none) is. Within one scope a failed load keeps what was shown;
// never across.
//
// A holder of such state derives from ScopedState, names its scope once and
// says how to drop it:
//
//     class InsightController : public ScopedState {
//     public:
//         InsightController() : ScopedState(StateScope::Business) {}
//     protected:
//         void dropScopedState() override { insights.clear(); }
//     };
//
// The session ends scopes through ScopeTracker; screens are built anew for
// each selection by the main layout, so what they keep in their own members
// goes with them.
#pragma once

#include <QString>

#include <cstdint>
#include <optional>

// Wider first: ending a scope ends every narrower one with it.
enum class StateScope { User, Corporation, Business };

class ScopedState {
public:
    explicit ScopedState(StateScope scope);
    virtual ~ScopedState();
    ScopedState(const ScopedState&) = delete;
    ScopedState& operator=(const ScopedState&) = delete;

    StateScope stateScope() const { return m_scope; }

    // Ends `scope` and every narrower one: every live state that belongs to
    // one of them drops what it holds, in the order the states were made.
    static void endScope(StateScope scope);

protected:
    // Forgets everything loaded, chosen or typed for the scope that ended,
    // back to the state of a first opening.
    virtual void dropScopedState() = 0;

    // Taken before an await, asked after it: an answer that arrives once the
    // scope ended belongs to that scope and fills nothing.
    //
    //     const ScopeTicket ticket = scopeTicket();
    //     std::optional<T> saved = co_await service.post(std::move(record));
    //     if (saved && ticket.stillCurrent()) {
    //         records.append(*saved);
    //     }
    class ScopeTicket {
    public:
        bool stillCurrent() const { return m_owner->m_epoch == m_epoch; }

    private:
        friend class ScopedState;
        explicit ScopeTicket(const ScopedState& owner) : m_owner(&owner), m_epoch(owner.m_epoch) {}

        const ScopedState* m_owner;
        uint64_t m_epoch;
    };
    ScopeTicket scopeTicket() const { return ScopeTicket(*this); }

private:
    void drop();

    StateScope m_scope;
    uint64_t m_serial;
    // Changes at every drop.
    uint64_t m_epoch = 0;
};

// The session's user and selection, as far as scopes go.
struct SessionScopeKey {
    std::optional<QString> userId;
    std::optional<QString> corporationId;
    std::optional<QString> businessId;
    bool operator==(const SessionScopeKey&) const = default;
};

// Follows the session's key and ends the widest scope that changed with it.
class ScopeTracker {
public:
    void follow(SessionScopeKey now);

private:
    SessionScopeKey m_last;
};
