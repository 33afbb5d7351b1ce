#pragma once

#include <cstddef>
#include <cstdint>
#include <iterator>
#include <memory>
#include <vector>

#include "quorv/frame.h"
#include "quorv/key.h"

namespace quorv {

// The ordered index of a box: key to Frame, in Key order. Expected logarithmic
// lookups, inserts and removals; iteration walks the bottom level.
//
// Invariants: the head has kMaxLevels links; levels [0, height) are in use and
// every in-use level but the bottom one may be empty only transiently inside
// remove(); a node of n levels is linked on levels 0..n-1, each level in
// ascending key order.
class IndexableSkipList {
    struct Node;
    struct SortKey;

public:
    // Enough levels for expected logarithmic steps up to billions of keys.
    static constexpr std::size_t kMaxLevels = 32;

    class Iterator {
    public:
        using iterator_category = std::forward_iterator_tag;
        using value_type = FramePtr;
        using difference_type = std::ptrdiff_t;
        using pointer = const FramePtr*;
        using reference = const FramePtr&;

        explicit Iterator(const Node* node) : m_node(node) {}
        reference operator*() const;
        Iterator& operator++();
        friend bool operator==(const Iterator&, const Iterator&) = default;

    private:
        const Node* m_node;
    };

    explicit IndexableSkipList(std::uint64_t seed = 0x9E3779B97F4A7C15ULL);
    ~IndexableSkipList();
    IndexableSkipList(const IndexableSkipList&) = delete;
    IndexableSkipList& operator=(const IndexableSkipList&) = delete;

    // Puts the frame under its key; returns the frame it replaced, or null.
    FramePtr insert(FramePtr frame);
    // Removes the key; returns its frame, or null when it was absent.
    FramePtr remove(const Key& key);
    // The frame under the key, or null.
    FramePtr get(const Key& key) const;
    void clear();

    // Positions of `frames` in key order; equal keys in their given order.
    static std::vector<std::uint32_t> orderByKey(const std::vector<FramePtr>& frames);
    // Fills an empty list from frames in ascending key order, each key once:
    // one pass, no searches.
    void assignSorted(std::vector<FramePtr> frames);

    std::size_t length() const { return m_length; }
    std::size_t height() const { return m_height; }
    Iterator begin() const;
    Iterator end() const { return Iterator(nullptr); }
    // The first frame whose key sorts after `key` (a walk resumed where it
    // stopped, whatever changed meanwhile).
    Iterator after(const Key& key) const;

private:
    std::size_t randomLevel();
    // The last node on each level whose key sorts before `key`.
    void findPredecessors(const SortKey& key, Node** update) const;
    static Node* makeNode(FramePtr frame, std::size_t levels);
    static void destroyNode(Node* node);

    Node* m_head;
    std::size_t m_height = 1;
    std::size_t m_length = 0;
    std::uint64_t m_random;
};

}  // namespace quorv
