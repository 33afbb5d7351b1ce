/*
 * Keeps unread bytes in one buffer: loadBytes refills it, peek views it and skip moves past them.
 */
#include "quorv/buffered_file_reader.h"

#include <cstring>

namespace quorv {

BufferedFileReader::BufferedFileReader(File& file) : m_file(file), m_buffer(kBufferSize) {}

std::size_t BufferedFileReader::loadBytes(std::size_t n) {
    const std::size_t ahead = m_buffered - m_position;
    if (ahead >= n) {
        return ahead;
    }
    if (m_buffer.size() < n) {
        std::vector<std::uint8_t> larger(n);
        std::memcpy(larger.data(), m_buffer.data() + m_position, ahead);
        m_buffer.swap(larger);
    } else if (ahead > 0) {
        // Unread bytes move to the front; memmove because the ranges can overlap.
        std::memmove(m_buffer.data(), m_buffer.data() + m_position, ahead);
    }
    m_buffered = ahead;
    m_position = 0;
    // Asks for all the free room, not just n, so later calls are often met from memory.
    const std::size_t read = m_file.readAt(m_totalRead, std::span(m_buffer).subspan(m_buffered));
    m_buffered += read;
    m_totalRead += read;
    return m_buffered;
}

// The view holds until the next loadBytes, which may move or replace the buffer.
std::span<const std::uint8_t> BufferedFileReader::peek(std::size_t n) const {
    return std::span<const std::uint8_t>(m_buffer).subspan(m_position, n);
}

}  // namespace quorv
