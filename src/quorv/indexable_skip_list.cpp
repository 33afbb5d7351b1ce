/*
 * Keeps frames in a linked list sorted by key, with sparser express levels above the bottom one so
 * that a search skips most nodes. Lookups and changes share one walk: start at the head on the top
 * level in use, go right while the next key is smaller, then drop a level. Inserting and removing
 * also record where the walk dropped, since those are the nodes whose links must change. Each node
 * owns a reference to its frame and caches a comparison form of the key that points into that
 * frame, so the two must be replaced together.
 */
#include "quorv/indexable_skip_list.h"

#include <algorithm>
#include <cassert>
#include <cstring>
#include <new>
#include <numeric>

#include "quorv/utf8.h"

namespace quorv {

// A key prepared for fast comparison: most comparisons are decided by the
// first 8 bytes of two ASCII texts (record ids), without touching the text.
struct IndexableSkipList::SortKey {
    explicit SortKey(const Key& key) : isInt(key.isInt()) {
        if (isInt) {
            intValue = key.asInt();
            return;
        }
        text = &key.asString();
        // The first byte lands in the highest bits, so comparing the numbers compares the bytes in
        // order: "ab" becomes 0x6162000000000000, below "b" at 0x6200000000000000.
        for (std::size_t i = 0; i < 8; ++i) {
            prefix = prefix << 8 | (i < text->size() ? static_cast<unsigned char>((*text)[i]) : 0);
        }
        // The whole text is checked, not just the prefix, because a later non-ASCII byte can also
        // decide the order.
        ascii = true;
        for (const char c : *text) {
            ascii = ascii && static_cast<unsigned char>(c) < 0x80;
        }
    }

    // Key order: integers first, then texts by UTF-16 code units.
    friend int compare(const SortKey& a, const SortKey& b) {
        if (a.isInt != b.isInt) {
            return a.isInt ? -1 : 1;
        }
        if (a.isInt) {
            return a.intValue < b.intValue ? -1 : (a.intValue > b.intValue ? 1 : 0);
        }
        // For ASCII, byte order is UTF-16 order; zero padding sorts a
        // shorter text first.
        if (a.ascii && b.ascii) {
            if (a.prefix != b.prefix) {
                return a.prefix < b.prefix ? -1 : 1;
            }
            // Equal prefixes settle nothing: the texts may differ after byte 8, or one may end
            // where the other holds a zero byte.
            return a.text->compare(*b.text);
        }
        // UTF-8 byte order differs here: U+FF5E sorts before U+1F600 by bytes, but after it in
        // UTF-16, where the latter starts with the surrogate 0xD83D.
        return utf8::compareUtf16(*a.text, *b.text);
    }

    bool isInt;
    bool ascii = false;
    std::int64_t intValue = 0;
    std::uint64_t prefix = 0;
    const std::string* text = nullptr;  // the frame's own key text
};

struct IndexableSkipList::Node {
    Node(FramePtr f, std::size_t levelCount)
        : frame(std::move(f))
        , key(frame ? SortKey(frame->key) : SortKey(Key(0)))
        , levels(levelCount) {}

    // The forward links, one per level, stored right after the node.
    Node** next() { return reinterpret_cast<Node**>(this + 1); }

    // Declared before the key because members initialize in declaration order and the key is built
    // from this frame.
    FramePtr frame;  // null in the head
    SortKey key;     // points into frame->key
    std::size_t levels;
};

IndexableSkipList::Node* IndexableSkipList::makeNode(FramePtr frame, std::size_t levels) {
    // Node and links share one block, so the link count is fixed for the node's life.
    void* memory = ::operator new(sizeof(Node) + levels * sizeof(Node*));
    Node* node = new (memory) Node(std::move(frame), levels);
    // Null marks the end of a level; assignSorted relies on this for the last node of each level.
    std::memset(static_cast<void*>(node->next()), 0, levels * sizeof(Node*));
    return node;
}

void IndexableSkipList::destroyNode(Node* node) {
    // Placement new built the node in raw memory, so it is destroyed and freed in two steps.
    node->~Node();
    ::operator delete(node);
}

const FramePtr& IndexableSkipList::Iterator::operator*() const {
    return m_node->frame;
}

IndexableSkipList::Iterator& IndexableSkipList::Iterator::operator++() {
    // Must not be called on end(), whose node is null.
    m_node = const_cast<Node*>(m_node)->next()[0];
    return *this;
}

// Setting the low bit keeps the state nonzero; xorshift would stay at zero forever.
IndexableSkipList::IndexableSkipList(std::uint64_t seed)
    : m_head(makeNode(nullptr, kMaxLevels)), m_random(seed | 1) {}

IndexableSkipList::~IndexableSkipList() {
    clear();
    destroyNode(m_head);
}

IndexableSkipList::Iterator IndexableSkipList::begin() const {
    return Iterator(m_head->next()[0]);
}

// Returns a zero-based level, so the node needs one link more. May raise m_height, so the caller
// must link a node on the returned level.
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
        // With height 1, a draw of 5 becomes level 1 and the height 2.
        level = m_height;
        ++m_height;
    }
    return level;
}

// Fills update only for levels below m_height; higher slots stay unset.
void IndexableSkipList::findPredecessors(const SortKey& key, Node** update) const {
    Node* node = m_head;
    for (std::size_t level = m_height; level-- > 0;) {
        while (node->next()[level] && compare(node->next()[level]->key, key) < 0) {
            node = node->next()[level];
        }
        update[level] = node;
    }
}

FramePtr IndexableSkipList::get(const Key& key) const {
    const SortKey sought(key);
    Node* node = m_head;
    for (std::size_t level = m_height; level-- > 0;) {
        while (node->next()[level] && compare(node->next()[level]->key, sought) < 0) {
            node = node->next()[level];
        }
    }
    // The walk stopped before the first key not less than the sought one, so a single equality
    // test decides.
    Node* candidate = node->next()[0];
    return candidate && compare(candidate->key, sought) == 0 ? candidate->frame : nullptr;
}

FramePtr IndexableSkipList::insert(FramePtr frame) {
    Node* update[kMaxLevels];
    const SortKey sought(frame->key);
    findPredecessors(sought, update);
    Node* existing = update[0]->next()[0];
    if (existing && compare(existing->key, sought) == 0) {
        // Replacing keeps the node, its links and the length; only the frame and its cached key
        // change.
        FramePtr old = std::move(existing->frame);
        existing->frame = std::move(frame);
        existing->key = SortKey(existing->frame->key);  // the old frame's text goes with it
        return old;
    }
    const std::size_t previousHeight = m_height;
    const std::size_t level = randomLevel();
    if (m_height > previousHeight) {
        // The search ran before the height grew, so it left this slot unset.
        update[level] = m_head;  // the new top level starts empty
    }
    Node* node = makeNode(std::move(frame), level + 1);
    for (std::size_t i = 0; i <= level; ++i) {
        node->next()[i] = update[i]->next()[i];
        update[i]->next()[i] = node;
    }
    ++m_length;
    return nullptr;
}

FramePtr IndexableSkipList::remove(const Key& key) {
    Node* update[kMaxLevels];
    const SortKey sought(key);
    findPredecessors(sought, update);
    Node* node = update[0]->next()[0];
    if (!node || compare(node->key, sought) != 0) {
        return nullptr;
    }
    // Keys are unique, so on each of the node's levels the recorded predecessor links directly to
    // it.
    for (std::size_t i = 0; i < node->levels; ++i) {
        update[i]->next()[i] = node->next()[i];
    }
    // Drops top levels this removal emptied, but keeps the bottom one even in an empty list.
    while (m_height > 1 && m_head->next()[m_height - 1] == nullptr) {
        --m_height;
    }
    FramePtr frame = std::move(node->frame);
    destroyNode(node);
    --m_length;
    return frame;
}

std::vector<std::uint32_t> IndexableSkipList::orderByKey(const std::vector<FramePtr>& frames) {
    std::vector<SortKey> keys;
    keys.reserve(frames.size());
    for (const FramePtr& frame : frames) {
        keys.emplace_back(frame->key);
    }
    std::vector<std::uint32_t> order(frames.size());
    std::iota(order.begin(), order.end(), 0U);
    std::sort(order.begin(), order.end(), [&](std::uint32_t a, std::uint32_t b) {
        const int c = compare(keys[a], keys[b]);
        // std::sort is not stable, so the position breaks ties: keys 7, 3, 7 give 1, 0, 2.
        return c != 0 ? c < 0 : a < b;
    });
    return order;
}

void IndexableSkipList::assignSorted(std::vector<FramePtr> frames) {
    assert(m_length == 0);
    Node* last[kMaxLevels];
    // Holds the tail of each level. Starting all of them at the head, even levels not yet in use,
    // lets a newly opened level link from it without a special case.
    std::fill(std::begin(last), std::end(last), m_head);
    for (FramePtr& frame : frames) {
        const std::size_t level = randomLevel();
        Node* node = makeNode(std::move(frame), level + 1);
        for (std::size_t i = 0; i <= level; ++i) {
            last[i]->next()[i] = node;
            last[i] = node;
        }
        ++m_length;
    }
}

void IndexableSkipList::clear() {
    Node* node = m_head->next()[0];
    while (node) {
        // Read before the node is freed, as the link lives in the node's own block.
        Node* next = node->next()[0];
        destroyNode(node);
        node = next;
    }
    for (std::size_t i = 0; i < kMaxLevels; ++i) {
        m_head->next()[i] = nullptr;
    }
    m_height = 1;
    m_length = 0;
}

}  // namespace quorv
