#pragma once

#include <cstddef>
#include <iterator>
#include <optional>
#include <vector>

#include "quorv/frame.h"
#include "quorv/scratch_memory.h"
#include "quorv/value.h"

namespace quorv {

// The values of a box in key order: a snapshot of the box's frames taken
// when it was made. Later writes to the box do not change it. A value the box
// holds decoded is handed out without a copy, valid as long as the snapshot
// lives; one the box kept as bytes is decoded as it is visited into the
// iterator, valid until the iterator moves on, and the box keeps its bytes:
// a listing leaves the box's memory as it was.
class BoxValues {
public:
    class Iterator {
    public:
        using iterator_category = std::input_iterator_tag;
        using value_type = Value;
        using difference_type = std::ptrdiff_t;
        using pointer = const Value*;
        using reference = const Value&;

        Iterator(ScratchVector<FramePtr>::const_iterator at,
                 ScratchVector<FramePtr>::const_iterator end)
            : m_at(at), m_end(end) {}
        const Value& operator*() const {
            const FrameValue& value = (*m_at)->value;
            if (!value.isEncoded()) {
                return value.decoded();
            }
            if (!m_aside) {
                m_aside = value.decodedCopy();
            }
            return *m_aside;
        }
        const Value* operator->() const { return &**this; }
        Iterator& operator++() {
            ++m_at;
            m_aside.reset();
            // Frames lie in file order, visits in key order: each frame and
            // its kept bytes would be a cache miss of their own.
            if (m_end - m_at > kFrameAhead) {
                __builtin_prefetch(m_at[kFrameAhead].get());
            }
            if (m_end - m_at > kBytesAhead) {
                m_at[kBytesAhead]->value.prefetchKept();
            }
            return *this;
        }
        friend bool operator==(const Iterator& a, const Iterator& b) { return a.m_at == b.m_at; }

    private:
        static constexpr std::ptrdiff_t kFrameAhead = 8;
        static constexpr std::ptrdiff_t kBytesAhead = 4;

        ScratchVector<FramePtr>::const_iterator m_at;
        ScratchVector<FramePtr>::const_iterator m_end;
        mutable std::optional<Value> m_aside;  // the visited value, when kept as bytes
    };

    explicit BoxValues(ScratchVector<FramePtr> frames) : m_frames(std::move(frames)) {}
    BoxValues(const BoxValues&) = default;
    BoxValues(BoxValues&&) noexcept = default;
    BoxValues& operator=(const BoxValues&) = default;
    BoxValues& operator=(BoxValues&&) noexcept = default;
    // Drops the references asking for the counts a few frames ahead: each is
    // a cache miss of its own.
    ~BoxValues() {
        constexpr std::size_t kAhead = 8;
        const std::size_t count = m_frames.size();
        for (std::size_t i = 0; i < count; ++i) {
            if (i + kAhead < count) {
                prefetchFrameCount(m_frames[i + kAhead]);
            }
            m_frames[i].reset();
        }
    }

    Iterator begin() const { return Iterator(m_frames.begin(), m_frames.end()); }
    Iterator end() const { return Iterator(m_frames.end(), m_frames.end()); }
    std::size_t size() const { return m_frames.size(); }
    bool empty() const { return m_frames.empty(); }
    Value operator[](std::size_t index) const {
        return *Iterator(m_frames.begin() + static_cast<std::ptrdiff_t>(index), m_frames.end());
    }

    // A copy of every value.
    std::vector<Value> toVector() const { return {begin(), end()}; }

private:
    ScratchVector<FramePtr> m_frames;
};

}  // namespace quorv
