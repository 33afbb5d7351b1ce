#pragma once

#include <cstddef>
#include <iterator>
#include <vector>

#include "quorv/frame.h"
#include "quorv/value.h"

namespace quorv {

// The values of a box in key order, without copying them: a snapshot of the
// box's frames taken when it was made. Later writes to the box do not change
// it, and the values it hands out stay valid as long as it lives. A value the
// box kept as bytes is decoded when it is first visited, and stays decoded.
class BoxValues {
public:
    class Iterator {
    public:
        using iterator_category = std::forward_iterator_tag;
        using value_type = Value;
        using difference_type = std::ptrdiff_t;
        using pointer = const Value*;
        using reference = const Value&;

        explicit Iterator(std::vector<FramePtr>::const_iterator at) : m_at(at) {}
        const Value& operator*() const { return (*m_at)->value.decoded(); }
        const Value* operator->() const { return &(*m_at)->value.decoded(); }
        Iterator& operator++() {
            ++m_at;
            return *this;
        }
        friend bool operator==(const Iterator&, const Iterator&) = default;

    private:
        std::vector<FramePtr>::const_iterator m_at;
    };

    explicit BoxValues(std::vector<FramePtr> frames) : m_frames(std::move(frames)) {}

    Iterator begin() const { return Iterator(m_frames.begin()); }
    Iterator end() const { return Iterator(m_frames.end()); }
    std::size_t size() const { return m_frames.size(); }
    bool empty() const { return m_frames.empty(); }
    const Value& operator[](std::size_t index) const { return m_frames[index]->value.decoded(); }

    // A copy of every value.
    std::vector<Value> toVector() const { return {begin(), end()}; }

private:
    std::vector<FramePtr> m_frames;
};

}  // namespace quorv
