#include "quorv/key_transaction.h"

namespace quorv {

void KeyTransaction::recordAdded(const Key& key) {
    m_added.push_back(key);
    m_addedSet.insert(key);
}

void KeyTransaction::recordReplaced(const Key& key, FramePtr frame) {
    if (!replaced(key)) {
        setReplaced(key, std::move(frame));
    }
}

void KeyTransaction::setReplaced(const Key& key, FramePtr frame) {
    if (const auto it = m_replacedIndex.find(key); it != m_replacedIndex.end()) {
        m_replaced[it->second].second = std::move(frame);
        return;
    }
    m_replacedIndex.emplace(key, m_replaced.size());
    m_replaced.emplace_back(key, std::move(frame));
}

void KeyTransaction::eraseReplaced(const Key& key) {
    if (const auto it = m_replacedIndex.find(key); it != m_replacedIndex.end()) {
        m_replaced[it->second].second = nullptr;
        m_replacedIndex.erase(it);
    }
}

std::vector<std::pair<Key, FramePtr>> KeyTransaction::replacedFrames() const {
    std::vector<std::pair<Key, FramePtr>> frames;
    for (const auto& entry : m_replaced) {
        if (entry.second) {
            frames.push_back(entry);
        }
    }
    return frames;
}

}  // namespace quorv
