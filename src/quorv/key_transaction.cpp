/*
 * Works out, from the frames a batch put and replaced, what undoing the batch has to restore and
 * what it has to remove. All recording of puts and replacements comes first; the first query
 * builds the map by key, which also clears replaced entries that do not count. From then on the
 * map's slots hold indexes into the two lists, so entries are set to null and never erased.
 */
#include "quorv/key_transaction.h"

#include <unordered_set>

namespace quorv {

KeyTransaction::Lookup& KeyTransaction::lookup() {
    if (!m_lookup) {
        Lookup& slots = m_lookup.emplace();
        slots.reserve(m_added.size() + m_replaced.size());
        for (std::size_t i = 0; i < m_added.size(); ++i) {
            Slot& slot = slots[m_added[i]->key];
            if (slot.firstAdded == kNone) {
                slot.firstAdded = i;
            }
        }
        // The first frame replaced under a key is what the key held before
        // the batch, unless it is one of the batch's own: then the key was
        // absent and nothing is restored. Later ones are the batch's own.
        std::unordered_set<const Frame*> own;
        own.reserve(m_added.size());
        for (const FramePtr& frame : m_added) {
            own.insert(frame.get());
        }
        // For a key that held X, putting A and then B records X and A as replaced: X is kept for
        // restoring and A is cleared. If the key was absent, only A is recorded, and it is cleared
        // as well.
        for (std::size_t i = 0; i < m_replaced.size(); ++i) {
            Slot& slot = slots[m_replaced[i]->key];
            if (!slot.replacedSeen) {
                slot.replacedSeen = true;
                if (!own.contains(m_replaced[i].get())) {
                    slot.replaced = i;
                    continue;
                }
            }
            m_replaced[i] = nullptr;
        }
    }
    return *m_lookup;
}

const KeyTransaction::Slot* KeyTransaction::find(const Key& key) {
    Lookup& slots = lookup();
    const auto it = slots.find(key);
    return it != slots.end() ? &it->second : nullptr;
}

bool KeyTransaction::added(const Key& key) {
    const Slot* slot = find(key);
    return slot && slot->firstAdded != kNone;
}

bool KeyTransaction::replaced(const Key& key) {
    const Slot* slot = find(key);
    return slot && slot->replaced != kNone;
}

bool KeyTransaction::holds(const Key& key) {
    return find(key) != nullptr;
}

void KeyTransaction::setReplaced(FramePtr frame) {
    Slot& slot = lookup()[frame->key];
    if (slot.replaced != kNone) {
        m_replaced[slot.replaced] = std::move(frame);
        return;
    }
    slot.replaced = m_replaced.size();
    m_replaced.push_back(std::move(frame));
}

void KeyTransaction::eraseReplaced(const Key& key) {
    Lookup& slots = lookup();
    const auto it = slots.find(key);
    if (it == slots.end() || it->second.replaced == kNone) {
        return;
    }
    m_replaced[it->second.replaced] = nullptr;
    it->second.replaced = kNone;
    // With the frame forgotten, a key this batch put counts as added only, so undoing it removes
    // the key. A key it merely deleted loses its slot, and holds() turns false.
    if (it->second.firstAdded == kNone) {
        slots.erase(it);
    }
}

std::vector<FramePtr> KeyTransaction::replacedFrames() {
    lookup();  // drops the entries that do not count
    std::vector<FramePtr> frames;
    for (const FramePtr& frame : m_replaced) {
        if (frame) {
            frames.push_back(frame);
        }
    }
    return frames;
}

std::vector<FramePtr> KeyTransaction::addedOnlyFrames() {
    const Lookup& slots = lookup();
    std::vector<FramePtr> frames;
    for (std::size_t i = 0; i < m_added.size(); ++i) {
        // at() finds a slot for each put frame: the build makes one, and eraseReplaced keeps the
        // slots that have a put frame.
        const Slot& slot = slots.at(m_added[i]->key);
        if (slot.firstAdded == i && slot.replaced == kNone) {
            frames.push_back(m_added[i]);
        }
    }
    return frames;
}

}  // namespace quorv
