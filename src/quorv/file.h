#pragma once

#include <cstddef>
#include <cstdint>
#include <span>

namespace quorv {

// One open file with positional reads and writes: no shared file position,
// so one descriptor serves the reads, appends and truncations of a box.
// Failures throw std::filesystem::filesystem_error.
class File {
public:
    virtual ~File() = default;

    virtual std::uint64_t size() = 0;
    // Reads up to out.size() bytes at `offset`; fewer only at the end of the
    // file. Returns how many were read.
    virtual std::size_t readAt(std::uint64_t offset, std::span<std::uint8_t> out) = 0;
    // Writes all of `data` at `offset`, or throws.
    virtual void writeAt(std::uint64_t offset, std::span<const std::uint8_t> data) = 0;
    virtual void truncate(std::uint64_t size) = 0;
    // Flushes the file's data to the device.
    virtual void sync() = 0;
};

}  // namespace quorv
