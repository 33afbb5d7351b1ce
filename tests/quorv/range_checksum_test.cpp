// The checksum of any range of an image, worked out from checkpoints and
// powers of x, against the direct computation over the range's bytes.
#include "quorv/range_checksum.h"

#include <gtest/gtest.h>

#include <random>

#include "quorv/crc32.h"

namespace quorv {
namespace {

// Checks RangeChecksum against Crc32::compute over one fixed pseudo-random image; the generator's
// seed is constant, so a failing row can be run again on the same bytes. Each table row builds a
// RangeChecksum over the image, asks for one range with one seed, and compares both the checksum
// and the number of bytes read for it. A separate test checks the multiplication by its algebraic
// laws, without an image.
std::vector<std::uint8_t> rangeImage(std::size_t size) {
    std::mt19937 random(7);
    std::vector<std::uint8_t> bytes(size);
    for (std::uint8_t& byte : bytes) {
        byte = static_cast<std::uint8_t>(random());
    }
    return bytes;
}

struct Range {
    const char* name;
    std::size_t offset;
    std::size_t length;
    std::uint32_t seed;
};

class RangeChecksums : public testing::TestWithParam<Range> {
protected:
    // Past two blocks of the power table (65536 bytes each).
    static inline const std::vector<std::uint8_t> image = rangeImage(200'003);
};

TEST_P(RangeChecksums, MatchTheChecksumOfTheRangesBytes) {
    const Range& range = GetParam();
    const RangeChecksum ranges(image);
    // The counter runs on from construction, so the bytes read there are taken off before
    // compute's own reads are judged.
    const std::uint64_t firstPass = ranges.bytesChecksummed();

    EXPECT_EQ(ranges.compute(range.offset, range.length, range.seed),
              Crc32::compute(std::span(image).subspan(range.offset, range.length), range.seed));
    // The allowance is less than one stride for each end of the range and does not grow with its
    // length: the row of 200,003 bytes gets no more than the row of one byte.
    EXPECT_LE(ranges.bytesChecksummed() - firstPass, 2 * (RangeChecksum::kStride - 1))
        << "the range itself is not read";
}

INSTANTIATE_TEST_SUITE_P(
    , RangeChecksums,
    testing::Values(Range{"Empty", 100, 0, 0}, Range{"EmptyWithASeed", 100, 0, 0x1234'5678},
                    Range{"OneByte", 0, 1, 0}, Range{"OnCheckpoints", 16, 32, 0},
                    Range{"BetweenCheckpoints", 17, 30, 0xDEAD'BEEF},
                    Range{"AFrameOfAnEncryptedBox", 1'001, 4'093, 0x8F3A'11C0},
                    Range{"JustUnderABlockOfPowers", 5, 65'535, 0},
                    Range{"ExactlyABlockOfPowers", 5, 65'536, 7},
                    Range{"AcrossTwoBlocksOfPowers", 3, 140'001, 0xFFFF'FFFF},
                    Range{"TheWholeImage", 0, 200'003, 0}, Range{"TheLastByte", 200'002, 1, 99}),
    [](const auto& row) { return std::string(row.param.name); });

TEST(RangeChecksumAlgebra, MultiplyingByOneOrZeroAndInEitherOrder) {
    constexpr std::uint32_t kOne = 0x8000'0000;  // x^0, in the reflected order
    // The values include zero and kOne itself, so the identity and the zero law are also tried on
    // their own operands.
    for (const std::uint32_t a : {0u, 1u, 0x8000'0000u, 0x04C1'1DB7u, 0xFFFF'FFFFu}) {
        EXPECT_EQ(RangeChecksum::multiply(a, kOne), a);
        EXPECT_EQ(RangeChecksum::multiply(a, 0), 0u);
        EXPECT_EQ(RangeChecksum::multiply(a, 0x1234'5678), RangeChecksum::multiply(0x1234'5678, a));
    }
}

}  // namespace
}  // namespace quorv
