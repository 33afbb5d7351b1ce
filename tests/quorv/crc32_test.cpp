/*
 * Checks Crc32::compute against a fixed known value, against zlib, and against itself with the
 * input split in two.
 */
#include <gtest/gtest.h>
#include <zlib.h>

#include <cstdint>
#include <random>
#include <span>
#include <string_view>
#include <vector>

#include "quorv/crc32.h"

namespace quorv {
namespace {

TEST(Crc32, IsTheStandardCrc32) {
    constexpr std::string_view check = "123456789";
    const std::span bytes(reinterpret_cast<const std::uint8_t*>(check.data()), check.size());
    EXPECT_EQ(Crc32::compute(bytes), 0xCBF43926u);
    EXPECT_EQ(Crc32::compute({}), 0u);
}

// Every length around the folding steps (16, 64 and their multiples), at
// every alignment and with seeds, agrees with zlib's byte-wise result.
TEST(Crc32, AgreesWithZlibAtEveryLengthAlignmentAndSeed) {
    std::mt19937_64 random(7);
    // The 16 spare bytes let the longest length tried, 300 + 62 * 61 = 4082, fit at each of the 16
    // offsets.
    std::vector<std::uint8_t> bytes(4096 + 16);
    for (std::uint8_t& byte : bytes) {
        byte = static_cast<std::uint8_t>(random());
    }
    for (std::size_t offset = 0; offset < 16; ++offset) {
        for (std::size_t length = 0; length + offset <= bytes.size();
             length += length < 300 ? 1 : 61) {
            // A third of the lengths start from zero, the rest from a random seed; the generator's
            // fixed seed makes a failure repeatable.
            const auto seed = length % 3 == 0 ? 0u : static_cast<std::uint32_t>(random());
            const std::span part(bytes.data() + offset, length);
            ASSERT_EQ(Crc32::compute(part, seed), crc32_z(seed, part.data(), part.size()))
                << "offset " << offset << ", length " << length << ", seed " << seed;
        }
    }
}

TEST(Crc32, ContinuesFromASeedAsOverTheWholeInput) {
    std::vector<std::uint8_t> bytes(1000);
    for (std::size_t i = 0; i < bytes.size(); ++i) {
        bytes[i] = static_cast<std::uint8_t>(i * 7 + 3);
    }
    const std::span all(bytes);
    // Cut 0 seeds the whole input with the checksum of nothing, which must be 0; cut 1000 leaves
    // an empty rest, which must return its seed unchanged.
    for (const std::size_t cut : {0u, 1u, 63u, 64u, 65u, 500u, 1000u}) {
        EXPECT_EQ(Crc32::compute(all.subspan(cut), Crc32::compute(all.first(cut))),
                  Crc32::compute(all))
            << cut;
    }
}

}  // namespace
}  // namespace quorv
