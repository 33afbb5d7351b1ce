#pragma once

#include <cstddef>
#include <cstdint>
#include <span>

namespace quorv {

// The frame checksum: the standard CRC-32 (reflected 0xEDB88320, register
// preset and result inverted) continued from a seed, exactly what zlib's
// crc32(seed, ...) computes. A seed of 0 gives the plain CRC-32.
class Crc32 {
public:
    static std::uint32_t compute(std::span<const std::uint8_t> bytes, std::uint32_t seed = 0);
};

}  // namespace quorv
