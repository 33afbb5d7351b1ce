#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

#include "quorv/file.h"

namespace quorv {

// Streams a file from its start through one buffer (64000 bytes, or larger
// when a single request needs more).
class BufferedFileReader {
public:
    static constexpr std::size_t kBufferSize = 64000;

    explicit BufferedFileReader(File& file);

    // Makes sure n bytes are buffered ahead; returns how many are (fewer
    // than n only at the end of the file).
    std::size_t loadBytes(std::size_t n);
    // The next n buffered bytes; n must have been loaded.
    std::span<const std::uint8_t> peek(std::size_t n) const;
    void skip(std::size_t n) { m_position += n; }
    // The file offset of the next unread byte.
    std::uint64_t filePosition() const { return m_totalRead - (m_buffered - m_position); }

private:
    File& m_file;
    std::vector<std::uint8_t> m_buffer;
    std::size_t m_buffered = 0;
    std::size_t m_position = 0;
    std::uint64_t m_totalRead = 0;
};

}  // namespace quorv
