/*
 * Answers checksum queries over ranges of one image by algebra on prefix CRCs instead of rereading
 * the range. The constructor makes the single pass, storing a prefix per stride and the high
 * powers of x. compute() then takes two prefixes, shifts the first by the range's length and
 * cancels it against the second. The table of low powers is shared by all instances and built on
 * first use.
 */
#include "quorv/range_checksum.h"

#include <array>
#include <memory>

#include "quorv/crc32.h"

namespace quorv {

namespace {

constexpr std::uint32_t kPolynomial = 0xEDB88320;  // reflected
constexpr std::uint32_t kOne = 0x80000000;         // x^0
// In reflected order a right shift multiplies by x; no bit falls off here, so no reduction is
// needed.
constexpr std::uint32_t kXToThe8 = kOne >> 8;
constexpr std::size_t kLowPowers = std::size_t{1} << 16;

// x^(8 * k) for k below 65536; the same for every image, made once.
const std::array<std::uint32_t, kLowPowers>& lowPowers() {
    static const std::unique_ptr<const std::array<std::uint32_t, kLowPowers>> table = [] {
        auto powers = std::make_unique<std::array<std::uint32_t, kLowPowers>>();
        (*powers)[0] = kOne;
        for (std::size_t k = 1; k < kLowPowers; ++k) {
            (*powers)[k] = RangeChecksum::multiply(kXToThe8, (*powers)[k - 1]);
        }
        return powers;
    }();
    return *table;
}

}  // namespace

std::uint32_t RangeChecksum::multiply(std::uint32_t a, std::uint32_t b) {
    // Without branches: the damage scan's operands are as good as random, and
    // a mispredicted branch per term cost more than the term.
    std::uint32_t product = 0;
    for (int term = 31; term >= 0; --term) {
        // The mask is all ones when a has this term, else zero; b has by now been multiplied by
        // x^(31 - term).
        product ^= b & (0u - ((a >> term) & 1u));
        // The bit shifted out would be x^32, so the polynomial is folded back in.
        b = (b >> 1) ^ (kPolynomial & (0u - (b & 1u)));
    }
    return product;
}

RangeChecksum::RangeChecksum(std::span<const std::uint8_t> image) : m_image(image) {
    m_prefixes.reserve(image.size() / kStride + 1);
    std::uint32_t crc = 0;
    m_prefixes.push_back(crc);
    // Whole strides only: a 40-byte image gets prefixes at 0, 16 and 32, and prefix() runs the
    // tail when asked.
    for (std::size_t at = kStride; at <= image.size(); at += kStride) {
        crc = Crc32::compute(image.subspan(at - kStride, kStride), crc);
        m_prefixes.push_back(crc);
    }
    m_bytesChecksummed = image.size() - image.size() % kStride;

    const auto& low = lowPowers();
    const std::uint32_t step = multiply(kXToThe8, low[kLowPowers - 1]);  // x^(8 * 65536)
    m_highPowers.reserve((image.size() >> 16) + 1);
    m_highPowers.push_back(kOne);
    // Inclusive bound, so a length equal to the whole image still finds its entry: 200000 bytes
    // need indexes 0 to 3.
    while (m_highPowers.size() <= (image.size() >> 16)) {
        m_highPowers.push_back(multiply(m_highPowers.back(), step));
    }
}

std::uint32_t RangeChecksum::prefix(std::size_t end) const {
    const std::size_t checkpoint = end / kStride;
    const std::size_t from = checkpoint * kStride;
    // A const call writes this counter, so threads sharing one instance need their own locking.
    m_bytesChecksummed += end - from;
    return Crc32::compute(m_image.subspan(from, end - from), m_prefixes[checkpoint]);
}

std::uint32_t RangeChecksum::power(std::uint64_t bytes) const {
    // For 70000 bytes, low is entry 4464 and high is 1.
    const std::uint32_t low = lowPowers()[bytes & (kLowPowers - 1)];
    const std::uint64_t high = bytes >> 16;
    return high == 0 ? low : multiply(m_highPowers[high], low);
}

std::uint32_t RangeChecksum::compute(std::size_t offset, std::size_t length,
                                     std::uint32_t seed) const {
    // The range must lie within the image; nothing here checks it. A zero length gives back the
    // seed.
    const std::size_t end = offset + length;
    return multiply(seed ^ prefix(offset), power(length)) ^ prefix(end);
}

}  // namespace quorv
