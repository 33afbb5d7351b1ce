// Scratch blocks of whole huge pages must start on a huge page boundary, or
// the kernel backs them with small pages only.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>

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

}  // namespace
}  // namespace quorv
