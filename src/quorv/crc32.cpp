#include "quorv/crc32.h"

#include <zlib.h>

namespace quorv {

std::uint32_t Crc32::compute(std::span<const std::uint8_t> bytes, std::uint32_t seed) {
    return static_cast<std::uint32_t>(crc32_z(seed, bytes.data(), bytes.size()));
}

}  // namespace quorv
