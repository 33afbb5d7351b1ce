#pragma once

#include <cstddef>
#include <new>
#include <vector>

namespace quorv {

// Memory for large blocks that come and go with a box: the arrays that live
// only while it opens (the frames of the scan, the keys' ranks for the sort)
// or while it is listed (the frames a listing holds),
// and the kept bytes and frame blocks it holds until their last user is gone.
// From kMappedBytes on they get pages of their own from the kernel, which go
// back to it whole when freed: the process heap keeps what it is given back
// for later, and those blocks would otherwise stay in the process after every
// opening. Reserving more than is used costs address space only: pages are
// taken when first written. Blocks that span a 2 MiB page start on a 2 MiB
// boundary, where the kernel can back them with huge pages.
namespace scratch {

inline constexpr std::size_t kMappedBytes = std::size_t{256} << 10;
inline constexpr std::size_t kHugePageBytes = std::size_t{2} << 20;

// How a mapped block's length is rounded. A huge page is taken whole on its
// first touch, so rounding up costs memory where the block is filled to its
// end, and only a moment's where it lives briefly (opening's arrays).
enum class Rounding {
    // From 1 MiB on up to whole huge pages: one fault per 2 MiB.
    HugePages,
    // Up to 4 KiB pages: whole huge pages inside the block still get huge
    // pages, the rest small ones. For blocks that stay as long as the box.
    Pages,
};

// Whether large arrays get pages of their own here (not on every platform,
// nor under AddressSanitizer, which checks its heap).
bool mapsLargeArrays();

// The bytes a block of `bytes` takes (its mapping's length where it has one):
// a block may use all of them.
std::size_t usableBytes(std::size_t bytes, Rounding rounding);

void* allocate(std::size_t bytes, Rounding rounding = Rounding::HugePages);
void release(void* memory, std::size_t bytes, Rounding rounding = Rounding::HugePages) noexcept;

}  // namespace scratch

template <class T>
struct ScratchAllocator {
    using value_type = T;

    ScratchAllocator() = default;
    template <class U>
    ScratchAllocator(const ScratchAllocator<U>&) noexcept {}  // NOLINT(google-explicit-constructor)

    static_assert(alignof(T) <= __STDCPP_DEFAULT_NEW_ALIGNMENT__);
    T* allocate(std::size_t count) {
        if (count > static_cast<std::size_t>(-1) / sizeof(T)) {
            throw std::bad_array_new_length();
        }
        return static_cast<T*>(scratch::allocate(count * sizeof(T)));
    }
    void deallocate(T* memory, std::size_t count) noexcept {
        scratch::release(memory, count * sizeof(T));
    }

    friend bool operator==(const ScratchAllocator&, const ScratchAllocator&) { return true; }
};

template <class T>
using ScratchVector = std::vector<T, ScratchAllocator<T>>;

}  // namespace quorv
