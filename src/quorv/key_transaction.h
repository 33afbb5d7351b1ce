#pragma once

#include <unordered_map>
#include <unordered_set>
#include <utility>
#include <vector>

#include "quorv/frame.h"
#include "quorv/key.h"

namespace quorv {

// The undo record of one batch whose write has not finished: the keys it put
// and the frames it replaced or removed, both in batch order.
class KeyTransaction {
public:
    void recordAdded(const Key& key);
    // Keeps the first frame replaced under a key: that one is on disk.
    void recordReplaced(const Key& key, FramePtr frame);
    // Sets (or overwrites) the frame to restore for a key.
    void setReplaced(const Key& key, FramePtr frame);
    void eraseReplaced(const Key& key);
    // A frame whose bytes are dead once the batch is written: every frame it
    // replaced or removed (its own earlier frames too) and its delete frames.
    void recordDead(FramePtr frame) { m_dead.push_back(std::move(frame)); }
    std::vector<FramePtr> takeDead() { return std::move(m_dead); }
    const std::vector<FramePtr>& dead() const { return m_dead; }

    bool added(const Key& key) const { return m_addedSet.contains(key); }
    bool replaced(const Key& key) const { return m_replacedIndex.contains(key); }
    bool holds(const Key& key) const { return added(key) || replaced(key); }
    bool empty() const { return m_added.empty() && m_replacedIndex.empty(); }

    const std::vector<Key>& addedKeys() const { return m_added; }
    // (key, frame) in batch order; erased entries are skipped.
    std::vector<std::pair<Key, FramePtr>> replacedFrames() const;

private:
    std::vector<Key> m_added;
    std::unordered_set<Key, KeyHash> m_addedSet;
    std::vector<std::pair<Key, FramePtr>> m_replaced;  // erased entries hold null
    std::unordered_map<Key, std::size_t, KeyHash> m_replacedIndex;
    std::vector<FramePtr> m_dead;
};

}  // namespace quorv
