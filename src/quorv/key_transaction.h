#pragma once

#include <cstddef>
#include <optional>
#include <unordered_map>
#include <utility>
#include <vector>

#include "quorv/frame.h"
#include "quorv/key.h"

namespace quorv {

// The undo record of one batch whose write has not finished: the frames it
// put and the frames it replaced or removed, both in batch order.
//
// It copies no key while the batch goes well: the keys are those of the
// frames it holds. Undoing a batch is rare, so the lookup by key that only
// undoing needs is built the first time it is asked for.
class KeyTransaction {
public:
    // Building the record, as the batch is applied (before any query).
    void reserve(std::size_t frames) { m_added.reserve(frames); }
    // A put frame of the batch.
    void recordAdded(FramePtr frame) { m_added.push_back(std::move(frame)); }
    // A frame the batch replaced or removed. Only the first one under a key
    // can count: the later ones are the batch's own.
    void recordReplaced(FramePtr frame) { m_replaced.push_back(std::move(frame)); }

    // While an older batch is undone: sets (or overwrites) the frame to
    // restore for its key, or forgets it.
    void setReplaced(FramePtr frame);
    void eraseReplaced(const Key& key);
    // A frame whose bytes are dead once the batch is written: every frame it
    // replaced or removed (its own earlier frames too) and its delete frames.
    void recordDead(FramePtr frame) { m_dead.push_back(std::move(frame)); }
    std::vector<FramePtr> takeDead() { return std::move(m_dead); }
    const std::vector<FramePtr>& dead() const { return m_dead; }

    bool added(const Key& key);
    bool replaced(const Key& key);
    bool holds(const Key& key);
    // Nothing put and nothing replaced (asked before any undo began).
    bool empty() const { return m_added.empty() && m_replaced.empty(); }

    // The frames to restore, one per key, in batch order.
    std::vector<FramePtr> replacedFrames();
    // The first put frame of each key the batch added without replacing
    // anything on disk, in batch order.
    std::vector<FramePtr> addedOnlyFrames();

private:
    static constexpr std::size_t kNone = static_cast<std::size_t>(-1);
    struct Slot {
        std::size_t firstAdded = kNone;  // into m_added
        std::size_t replaced = kNone;    // into m_replaced
        bool replacedSeen = false;       // while the lookup is built
    };
    using Lookup = std::unordered_map<Key, Slot, KeyHash>;
    Lookup& lookup();
    const Slot* find(const Key& key);

    std::vector<FramePtr> m_added;
    std::vector<FramePtr> m_replaced;  // erased and superseded entries hold null
    std::optional<Lookup> m_lookup;    // each key once, built when first needed
    std::vector<FramePtr> m_dead;
};

}  // namespace quorv
