/*
 * Gathers ranges of a source file into one block and appends it to the target in large writes.
 * copy() cuts a range into pieces that fit the block's room, hold() fetches each piece through a
 * read-ahead window or straight from the source, and flush() writes the block out. copy() can
 * return with bytes still held, which reach the target only through a later flush().
 */
#include "quorv/range_copier.h"

#include <algorithm>
#include <cstring>

#include "quorv/quorv_error.h"

namespace quorv {

namespace {

[[noreturn]] void rangeCopierEndedEarly() {
    throw QuorvError("Could not compact box: Unexpected EOF.");
}

}  // namespace

// Block and window are views into one uninitialised allocation, so m_memory has to be declared
// before both.
RangeCopier::RangeCopier(File& source, File& target, std::uint64_t stableEnd)
    : m_source(source)
    , m_target(target)
    , m_stableEnd(stableEnd)
    , m_memory(std::make_unique_for_overwrite<std::uint8_t[]>(kBlockSize + kWindowSize))
    , m_block(m_memory.get(), kBlockSize)
    , m_window(m_memory.get() + kBlockSize, kWindowSize) {}

void RangeCopier::flush() {
    if (m_held == 0) {
        return;
    }
    m_target.writeAt(m_written, std::span<const std::uint8_t>(m_block.first(m_held)));
    // Advanced only after the write returns, so a throwing write leaves the block held and the
    // offset unchanged.
    m_written += m_held;
    m_held = 0;
}

void RangeCopier::copy(std::uint64_t from, std::uint64_t length,
                       const std::atomic<bool>& cancelled) {
    while (length > 0) {
        if (cancelled.load(std::memory_order_relaxed)) {
            throw QuorvError("Compaction given up.");
        }
        if (room() == 0) {
            flush();
        }
        const auto take = static_cast<std::size_t>(std::min<std::uint64_t>(length, room()));
        hold(from, take);
        from += take;
        length -= take;
    }
}

void RangeCopier::hold(std::uint64_t from, std::size_t length) {
    const std::span<std::uint8_t> into = m_block.subspan(m_held, length);
    if (from >= m_windowStart && from + length <= m_windowEnd) {
        std::memcpy(into.data(), m_window.data() + (from - m_windowStart), length);
    } else if (length >= kStraightRead || from + length > m_stableEnd) {
        // Long pieces gain nothing from reading ahead, and bytes past m_stableEnd are never kept
        // in the window.
        if (m_source.readAt(from, into) < length) {
            rangeCopierEndedEarly();
        }
    } else {
        // The window starts here and reads over the gaps to the ranges after.
        const auto want =
            static_cast<std::size_t>(std::min<std::uint64_t>(kWindowSize, m_stableEnd - from));
        // If the read throws, the window's bytes may be half replaced; an empty range keeps later
        // calls from using them.
        m_windowEnd = m_windowStart;  // empty until read
        const std::size_t got = m_source.readAt(from, m_window.first(want));
        m_windowStart = from;
        m_windowEnd = from + got;
        // A short read is fine as long as it covers this piece.
        if (m_windowEnd < from + length) {
            rangeCopierEndedEarly();
        }
        std::memcpy(into.data(), m_window.data(), length);
    }
    m_held += length;
}

}  // namespace quorv
