#include "quorv/indexable_skip_list.h"

namespace quorv {

struct IndexableSkipList::Node {
    explicit Node(FramePtr f, std::size_t levelCount)
        : frame(std::move(f)), levels(levelCount), next(std::make_unique<Node*[]>(levelCount)) {}

    FramePtr frame;  // null in the head
    std::size_t levels;
    std::unique_ptr<Node*[]> next;  // one forward link per level
};

const FramePtr& IndexableSkipList::Iterator::operator*() const {
    return m_node->frame;
}

IndexableSkipList::Iterator& IndexableSkipList::Iterator::operator++() {
    m_node = m_node->next[0];
    return *this;
}

IndexableSkipList::IndexableSkipList(std::uint64_t seed)
    : m_head(new Node(nullptr, kMaxLevels)), m_random(seed | 1) {}

IndexableSkipList::~IndexableSkipList() {
    clear();
    delete m_head;
}

IndexableSkipList::Iterator IndexableSkipList::begin() const {
    return Iterator(m_head->next[0]);
}

std::size_t IndexableSkipList::randomLevel() {
    // Each extra level has probability 1/2 (xorshift64: no security needed).
    std::size_t level = 0;
    for (;;) {
        m_random ^= m_random << 13;
        m_random ^= m_random >> 7;
        m_random ^= m_random << 17;
        if ((m_random & 1) != 0 || level >= kMaxLevels - 1) {
            break;
        }
        ++level;
    }
    // At most one level above the current top.
    if (level >= m_height) {
        level = m_height;
        ++m_height;
    }
    return level;
}

void IndexableSkipList::findPredecessors(const Key& key, Node** update) const {
    Node* node = m_head;
    for (std::size_t level = m_height; level-- > 0;) {
        while (node->next[level] && node->next[level]->frame->key < key) {
            node = node->next[level];
        }
        update[level] = node;
    }
}

FramePtr IndexableSkipList::get(const Key& key) const {
    const Node* node = m_head;
    for (std::size_t level = m_height; level-- > 0;) {
        while (node->next[level] && node->next[level]->frame->key < key) {
            node = node->next[level];
        }
    }
    const Node* candidate = node->next[0];
    return candidate && candidate->frame->key == key ? candidate->frame : nullptr;
}

FramePtr IndexableSkipList::insert(FramePtr frame) {
    Node* update[kMaxLevels];
    findPredecessors(frame->key, update);
    Node* existing = update[0]->next[0];
    if (existing && existing->frame->key == frame->key) {
        FramePtr old = std::move(existing->frame);
        existing->frame = std::move(frame);
        return old;
    }
    const std::size_t previousHeight = m_height;
    const std::size_t level = randomLevel();
    if (m_height > previousHeight) {
        update[level] = m_head;  // the new top level starts empty
    }
    auto* node = new Node(std::move(frame), level + 1);
    for (std::size_t i = 0; i <= level; ++i) {
        node->next[i] = update[i]->next[i];
        update[i]->next[i] = node;
    }
    ++m_length;
    return nullptr;
}

FramePtr IndexableSkipList::remove(const Key& key) {
    Node* update[kMaxLevels];
    findPredecessors(key, update);
    Node* node = update[0]->next[0];
    if (!node || !(node->frame->key == key)) {
        return nullptr;
    }
    for (std::size_t i = 0; i < node->levels; ++i) {
        update[i]->next[i] = node->next[i];
    }
    while (m_height > 1 && m_head->next[m_height - 1] == nullptr) {
        --m_height;
    }
    FramePtr frame = std::move(node->frame);
    delete node;
    --m_length;
    return frame;
}

void IndexableSkipList::clear() {
    Node* node = m_head->next[0];
    while (node) {
        Node* next = node->next[0];
        delete node;
        node = next;
    }
    for (std::size_t i = 0; i < kMaxLevels; ++i) {
        m_head->next[i] = nullptr;
    }
    m_height = 1;
    m_length = 0;
}

}  // namespace quorv
