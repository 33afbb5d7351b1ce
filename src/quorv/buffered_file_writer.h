#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

#include "quorv/file.h"

namespace quorv {

// Collects bytes and writes them to a file from its start in pieces of at
// least 64000 bytes.
class BufferedFileWriter {
public:
    static constexpr std::size_t kThreshold = 64000;

    explicit BufferedFileWriter(File& file);

    void add(std::span<const std::uint8_t> bytes);
    // Writes what is still collected.
    void flush();
    std::uint64_t bytesWritten() const { return m_written; }

private:
    File& m_file;
    std::vector<std::uint8_t> m_pending;
    std::uint64_t m_written = 0;
};

}  // namespace quorv
