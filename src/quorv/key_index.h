#pragma once

#include <cstddef>
#include <cstdint>
#include <iterator>
#include <memory>
#include <span>
#include <type_traits>
#include <utility>
#include <vector>

#include "quorv/frame.h"
#include "quorv/key.h"
#include "quorv/scratch_memory.h"

namespace quorv {

// The ordered index of a box: key to Frame, in Key order.
//
// Sorted blocks of at most kBlockSize slots, found through a sorted array of
// the blocks' first keys: a lookup is two binary searches over contiguous
// memory (a few cache misses even at a million keys), an insert or removal
// moves at most one block's slots. Each slot holds the first 8 bytes of its
// key, so most comparisons never touch the frame.
//
// Invariants: no block is empty nor holds more than kBlockSize slots; the
// slots of each block, and the blocks one after another, are in ascending key
// order; m_heads[i] is the rank of m_blocks[i]'s first slot.
class KeyIndex {
public:
    static constexpr std::size_t kBlockSize = 256;

    // A key prepared for comparison. Public for the file's helpers only.
    struct Rank {
        // An integer key's value (two's complement), or a text key's first 8
        // bytes, big-endian and zero padded.
        std::uint64_t bits = 0;
        bool isText = false;
        bool ascii = false;  // a text of ASCII only: its byte order is its UTF-16 order
    };

private:
    struct Slot {
        Rank rank;
        FramePtr frame;
    };
    // A block's slots: on the heap, or, for the blocks of a bulk build, in
    // one shared KeptBytes (whole huge pages for a large box instead of a
    // heap page fault per 4 KiB), which goes when its last block does.
    template <class T>
    struct SlotAllocator {
        using value_type = T;
        using is_always_equal = std::false_type;

        SlotAllocator() = default;
        SlotAllocator(KeptBytes* shared, T* place) : chunk(shared), reserved(place), origin(place) {}
        template <class U>
        SlotAllocator(const SlotAllocator<U>&) noexcept {}  // NOLINT: a heap one

        // A copied block goes to the heap.
        SlotAllocator select_on_container_copy_construction() const { return {}; }
        T* allocate(std::size_t count) {
            if (reserved && count <= kBlockSize) {
                return std::exchange(reserved, nullptr);
            }
            return static_cast<T*>(::operator new(count * sizeof(T)));
        }
        void deallocate(T* memory, std::size_t /*count*/) noexcept {
            if (memory == origin) {
                chunk->release();
            } else {
                ::operator delete(memory);
            }
        }
        friend bool operator==(const SlotAllocator& a, const SlotAllocator& b) {
            return a.origin == b.origin;
        }

        KeptBytes* chunk = nullptr;  // one user is the block whose slots are at origin
        T* reserved = nullptr;       // handed out once, to that block
        T* origin = nullptr;
    };
    using Block = std::vector<Slot, SlotAllocator<Slot>>;

public:
    class Iterator {
    public:
        using iterator_category = std::forward_iterator_tag;
        using value_type = FramePtr;
        using difference_type = std::ptrdiff_t;
        using pointer = const FramePtr*;
        using reference = const FramePtr&;

        Iterator(const std::vector<std::unique_ptr<Block>>* blocks, std::size_t block,
                 std::size_t slot)
            : m_blocks(blocks), m_block(block), m_slot(slot) {}
        reference operator*() const { return (*(*m_blocks)[m_block])[m_slot].frame; }
        Iterator& operator++() {
            if (++m_slot == (*m_blocks)[m_block]->size()) {
                ++m_block;
                m_slot = 0;
            }
            return *this;
        }
        friend bool operator==(const Iterator& a, const Iterator& b) {
            return a.m_block == b.m_block && a.m_slot == b.m_slot;
        }

    private:
        const std::vector<std::unique_ptr<Block>>* m_blocks;
        std::size_t m_block;
        std::size_t m_slot;
    };

    KeyIndex() = default;
    KeyIndex(const KeyIndex&) = delete;
    KeyIndex& operator=(const KeyIndex&) = delete;

    // Puts the frame under its key; returns the frame it replaced, or null.
    FramePtr insert(FramePtr frame);
    // Removes the key; returns its frame, or null when it was absent.
    FramePtr remove(const Key& key);
    // The frame under the key, or null.
    FramePtr get(const Key& key) const;
    void clear();

    // A frame's position, with its key's rank.
    struct Ranked {
        Rank rank;
        std::uint32_t position;
    };
    // Frames in key order; equal keys in their given order. Sorted as rank
    // and position side by side: the sort walks one array, and touches a
    // frame only where the ranks cannot tell.
    using KeyOrder = ScratchVector<Ranked>;
    static KeyOrder orderByKey(std::span<const FramePtr> frames);
    // Whether the keys at places a and b of `order` are equal; most answers
    // come from the ranks, without touching the frames.
    static bool sameKey(std::span<const Ranked> order, std::size_t a, std::size_t b,
                        std::span<const FramePtr> frames);
    // Fills an empty index with the frames at `order`'s positions: ascending
    // keys, each key once. Those frames are moved out.
    void assignSorted(std::span<FramePtr> frames, std::span<const Ranked> order);

    std::size_t length() const { return m_length; }
    Iterator begin() const { return Iterator(&m_blocks, 0, 0); }
    Iterator end() const { return Iterator(&m_blocks, m_blocks.size(), 0); }
    // The first frame whose key sorts after `key`, present or not (a walk
    // resumed where it stopped, whatever changed meanwhile).
    Iterator after(const Key& key) const;

private:
    struct Sought;
    struct Place {
        std::size_t at;  // the sought key's slot, or where it would go
        bool found;
    };

    // The block that holds the key or would: the last one whose first key is
    // not greater; 0 when the key sorts before every block.
    std::size_t blockFor(const Sought& sought) const;
    // The slot of `block` with the sought key, or else the first whose key is
    // greater.
    static Place slotFor(const Block& block, const Sought& sought);
    void refreshHead(std::size_t block);

    std::vector<std::unique_ptr<Block>> m_blocks;
    // The first slot's rank of each block; ties are settled by the block's
    // first frame.
    std::vector<Rank> m_heads;
    std::size_t m_length = 0;
    // The block the last search ended in: where the next one looks first.
    mutable std::size_t m_hint = 0;
};

}  // namespace quorv
