// Scratch blocks of whole huge pages must start on a huge page boundary, or
// the kernel backs them with small pages only; blocks rounded to small pages
// must not take a huge page's memory past what they hold.
#include <gtest/gtest.h>

#include <sys/mman.h>
#include <unistd.h>

#include <cstdint>
#include <cstring>
#include <vector>

#include "quorv/scratch_memory.h"

namespace quorv {
namespace {

constexpr std::size_t kScratchTestHugePage = std::size_t{2} << 20;

TEST(ScratchMemory, WholeHugePagesStartOnAHugePageAndAreAllUsable) {
    if (!scratch::mapsLargeArrays()) {
        GTEST_SKIP() << "large arrays come from the heap here";
    }
    for (const std::size_t bytes : {kScratchTestHugePage, 3 * kScratchTestHugePage}) {
        SCOPED_TRACE(bytes);
        // Several at once, so that the kernel's placement of one does not
        // decide the next.
        void* blocks[4];
        for (void*& block : blocks) {
            block = scratch::allocate(bytes);
            EXPECT_EQ(reinterpret_cast<std::uintptr_t>(block) % kScratchTestHugePage, 0u);
            auto* at = static_cast<unsigned char*>(block);
            std::memset(at, 0x5a, 4096);
            std::memset(at + bytes - 4096, 0xa5, 4096);
        }
        for (void* block : blocks) {
            EXPECT_EQ(static_cast<unsigned char*>(block)[bytes - 1], 0xa5);
            scratch::release(block, bytes);
        }
    }
}

TEST(ScratchMemory, OtherSizesAreUsableToTheirLastByte) {
    for (const std::size_t bytes : {std::size_t{100}, scratch::kMappedBytes,
                                    kScratchTestHugePage + 1, kScratchTestHugePage - 4096}) {
        SCOPED_TRACE(bytes);
        auto* at = static_cast<unsigned char*>(scratch::allocate(bytes));
        at[0] = 1;
        at[bytes - 1] = 2;
        EXPECT_EQ(at[0] + at[bytes - 1], 3);
        scratch::release(at, bytes);
    }
}

TEST(ScratchMemory, UsableBytesFollowTheRounding) {
    if (!scratch::mapsLargeArrays()) {
        GTEST_SKIP() << "large arrays come from the heap here";
    }
    const auto page = static_cast<std::size_t>(::sysconf(_SC_PAGESIZE));
    struct Case {
        std::size_t bytes;
        std::size_t hugePages;  // usable bytes rounded to huge pages
        std::size_t pages;      // and to small pages
    };
    const std::size_t mib = std::size_t{1} << 20;
    for (const Case& c : {
             Case{100, 100, 100},  // from the heap: as asked
             Case{scratch::kMappedBytes + 1, scratch::kMappedBytes + page,
                  scratch::kMappedBytes + page},
             Case{mib - 1, mib, mib},
             Case{mib, kScratchTestHugePage, mib},
             Case{3 * mib + 1, 2 * kScratchTestHugePage, 3 * mib + page},
         }) {
        SCOPED_TRACE(c.bytes);
        EXPECT_EQ(scratch::usableBytes(c.bytes, scratch::Rounding::HugePages), c.hugePages);
        EXPECT_EQ(scratch::usableBytes(c.bytes, scratch::Rounding::Pages), c.pages);
    }
}

// Rounded to small pages, a block spanning a huge page gets one for its whole
// part only: a touch of its tail must not bring in memory it does not use.
TEST(ScratchMemory, BlocksOnSmallPagesTakeOnlyThePagesTouched) {
    if (!scratch::mapsLargeArrays()) {
        GTEST_SKIP() << "large arrays come from the heap here";
    }
    const auto page = static_cast<std::size_t>(::sysconf(_SC_PAGESIZE));
    for (const std::size_t bytes :
         {std::size_t{3} << 19, kScratchTestHugePage + (std::size_t{3} << 19)}) {
        SCOPED_TRACE(bytes);
        auto* at = static_cast<unsigned char*>(scratch::allocate(bytes, scratch::Rounding::Pages));
        const std::size_t whole = bytes / kScratchTestHugePage * kScratchTestHugePage;
        if (whole > 0) {
            EXPECT_EQ(reinterpret_cast<std::uintptr_t>(at) % kScratchTestHugePage, 0u)
                << "the whole huge pages start on a boundary";
        }
        at[whole] = 1;  // the first byte of the tail
        at[bytes - 1] = 2;
        const std::size_t tailPages = (bytes - whole + page - 1) / page;
        std::vector<unsigned char> resident(tailPages);
        ASSERT_EQ(::mincore(at + whole, bytes - whole, resident.data()), 0);
        std::size_t taken = 0;
        for (const unsigned char r : resident) {
            taken += r & 1;
        }
        EXPECT_EQ(taken, 2u) << "of " << tailPages << " pages of the tail";
        EXPECT_EQ(at[whole] + at[bytes - 1], 3);
        scratch::release(at, bytes, scratch::Rounding::Pages);
    }
}

}  // namespace
}  // namespace quorv
