#include "quorv/scratch_memory.h"

#include <cstdint>

#if defined(__unix__)
#include <sys/mman.h>
#include <unistd.h>
#endif

#if defined(__SANITIZE_ADDRESS__)
#define QUORV_SCRATCH_FROM_HEAP 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define QUORV_SCRATCH_FROM_HEAP 1
#endif
#endif

namespace quorv::scratch {

// Under AddressSanitizer the arrays stay on its heap, where it checks them.
#if defined(__unix__) && !defined(QUORV_SCRATCH_FROM_HEAP)

namespace {

// From this size on a block rounded to huge pages is mapped as whole ones:
// the part past its end costs address space, and a page fault per 2 MiB
// instead of one per 4 KiB page (on a virtual machine each of those can cost
// tens of microseconds).
constexpr std::size_t kWholeHugePagesFrom = std::size_t{1} << 20;

std::size_t scratchMappedLength(std::size_t bytes, Rounding rounding) {
    static const auto page = static_cast<std::size_t>(::sysconf(_SC_PAGESIZE));
    const std::size_t unit =
        rounding == Rounding::HugePages && bytes >= kWholeHugePagesFrom ? kHugePageBytes : page;
    return (bytes + unit - 1) / unit * unit;
}

void* scratchMap(std::size_t length) {
    void* memory = ::mmap(nullptr, length, PROT_READ | PROT_WRITE,
                          MAP_PRIVATE | MAP_ANONYMOUS | MAP_NORESERVE, -1, 0);
    if (memory == MAP_FAILED) {
        throw std::bad_alloc();
    }
    return memory;
}

// Only a 2 MiB-aligned range gets a huge page, and the kernel does not align
// mappings itself everywhere: the block is mapped with 2 MiB to spare, and
// what lies outside the aligned range given back.
void* scratchMapHugeAligned(std::size_t length) {
    auto* mapped = static_cast<char*>(scratchMap(length + kHugePageBytes));
    const auto address = reinterpret_cast<std::uintptr_t>(mapped);
    const std::size_t head = (kHugePageBytes - address % kHugePageBytes) % kHugePageBytes;
    if (head > 0) {
        ::munmap(mapped, head);
    }
    ::munmap(mapped + head + length, kHugePageBytes - head);
    return mapped + head;
}

}  // namespace

bool mapsLargeArrays() {
    return true;
}

std::size_t usableBytes(std::size_t bytes, Rounding rounding) {
    return bytes < kMappedBytes ? bytes : scratchMappedLength(bytes, rounding);
}

void* allocate(std::size_t bytes, Rounding rounding) {
    if (bytes < kMappedBytes) {
        return ::operator new(bytes);
    }
    const std::size_t length = scratchMappedLength(bytes, rounding);
    void* memory = length >= kHugePageBytes ? scratchMapHugeAligned(length) : scratchMap(length);
#if defined(MADV_HUGEPAGE)
    // First touches of fresh pages are what opening pays most for; huge
    // pages cut their number (refused where huge pages are off: no matter).
    if (length >= kHugePageBytes) {
        ::madvise(memory, length, MADV_HUGEPAGE);
    }
#endif
    return memory;
}

void release(void* memory, std::size_t bytes, Rounding rounding) noexcept {
    if (memory == nullptr) {
        return;
    }
    if (bytes < kMappedBytes) {
        ::operator delete(memory);
        return;
    }
    ::munmap(memory, scratchMappedLength(bytes, rounding));
}

#else

bool mapsLargeArrays() {
    return false;
}

std::size_t usableBytes(std::size_t bytes, Rounding /*rounding*/) {
    return bytes;
}

void* allocate(std::size_t bytes, Rounding /*rounding*/) {
    return ::operator new(bytes);
}

void release(void* memory, std::size_t /*bytes*/, Rounding /*rounding*/) noexcept {
    ::operator delete(memory);
}

#endif

}  // namespace quorv::scratch
