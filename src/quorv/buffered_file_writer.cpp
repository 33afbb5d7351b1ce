/*
 * Gathers added bytes and writes them out in order; callers must end with flush() to write the
 * tail.
 */
#include "quorv/buffered_file_writer.h"

namespace quorv {

BufferedFileWriter::BufferedFileWriter(File& file) : m_file(file) {
    m_pending.reserve(kThreshold);
}

void BufferedFileWriter::add(std::span<const std::uint8_t> bytes) {
    m_pending.insert(m_pending.end(), bytes.begin(), bytes.end());
    if (m_pending.size() >= kThreshold) {
        flush();
    }
}

void BufferedFileWriter::flush() {
    if (m_pending.empty()) {
        return;
    }
    m_file.writeAt(m_written, m_pending);
    // Advanced only after the write returns, so a throw keeps the bytes pending.
    m_written += m_pending.size();
    m_pending.clear();
}

}  // namespace quorv
