#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

namespace quorv {

// The frame checksum (Crc32::compute) of any range of one image, in constant
// time after a single pass over it. The damage scan asks for a checksum at
// every offset after a bad frame; each is a frame's length long, so computing
// them directly costs the square of the damaged part's size.
//
// The CRC is linear: with P(i) the CRC of the image's first i bytes, the CRC
// of [a, b) continued from `seed` is (seed ^ P(a)) * x^(8 (b - a)) ^ P(b),
// modulo the CRC polynomial. P is kept every kStride bytes and continued from
// there; the powers of x come from two tables.
class RangeChecksum {
public:
    static constexpr std::size_t kStride = 16;

    explicit RangeChecksum(std::span<const std::uint8_t> image);

    // Crc32::compute(image.subspan(offset, length), seed).
    std::uint32_t compute(std::size_t offset, std::size_t length, std::uint32_t seed) const;

    // Bytes run through the CRC so far: the first pass, then at most
    // 2 * (kStride - 1) per checksum.
    std::uint64_t bytesChecksummed() const { return m_bytesChecksummed; }

    // a * b modulo the CRC polynomial, in the CRC's reflected bit order
    // (bit 31 is x^0).
    static std::uint32_t multiply(std::uint32_t a, std::uint32_t b);

private:
    // P(end).
    std::uint32_t prefix(std::size_t end) const;
    // x^(8 * bytes) modulo the polynomial.
    std::uint32_t power(std::uint64_t bytes) const;

    std::span<const std::uint8_t> m_image;
    // m_prefixes[k] = P(k * kStride).
    std::vector<std::uint32_t> m_prefixes;
    // x^(8 * 65536 * k), for the image's lengths.
    std::vector<std::uint32_t> m_highPowers;
    mutable std::uint64_t m_bytesChecksummed = 0;
};

}  // namespace quorv
