#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>

#include "quorv/file.h"

namespace quorv {

// Copies byte ranges of one file, one after another, to the end of what it
// has written to another (from the target's start). Writes go out in whole
// blocks from the target's start, on page boundaries, which the page cache
// takes in fewer, larger pieces than odd-sized writes. Short ranges are
// gathered through a window read over the gaps between them; longer ones are
// read straight into the block. Dead bytes between distant ranges are never
// read.
class RangeCopier {
public:
    static constexpr std::size_t kBlockSize = std::size_t{256} << 10;
    static constexpr std::size_t kWindowSize = std::size_t{64} << 10;
    // Ranges from this long are read without the window.
    static constexpr std::size_t kStraightRead = std::size_t{16} << 10;

    // The window reads no byte at or past `stableEnd` of the source: bytes
    // there may still change (a failed append is cut off and written anew),
    // so they are read only when asked for.
    RangeCopier(File& source, File& target, std::uint64_t stableEnd);

    // Adds `length` bytes of the source from `from`. Throws QuorvError when
    // the source ends before them ("Unexpected EOF") or when `cancelled` is
    // set ("Compaction given up."), and what the files throw.
    void copy(std::uint64_t from, std::uint64_t length, const std::atomic<bool>& cancelled);
    // Writes what is still held.
    void flush();
    // Where the next byte goes in the target.
    std::uint64_t end() const { return m_written + m_held; }

private:
    std::size_t room() const { return kBlockSize - m_held; }
    void hold(std::uint64_t from, std::size_t length);

    File& m_source;
    File& m_target;
    std::uint64_t m_stableEnd;
    // The block and the window in one allocation, not zeroed: fresh pages
    // cost enough already.
    std::unique_ptr<std::uint8_t[]> m_memory;
    std::span<std::uint8_t> m_block;
    std::span<std::uint8_t> m_window;
    std::size_t m_held = 0;
    std::uint64_t m_written = 0;
    // The source's bytes [m_windowStart, m_windowEnd) are in the window.
    std::uint64_t m_windowStart = 0;
    std::uint64_t m_windowEnd = 0;
};

}  // namespace quorv
