#include "quorv/crc32.h"

#include <zlib.h>

#if defined(__x86_64__) && (defined(__GNUC__) || defined(__clang__))
#include <immintrin.h>
#define QUORV_CRC32_CLMUL 1
#endif

namespace quorv {

#if defined(QUORV_CRC32_CLMUL)

namespace {

// Folds 16 bytes ahead by the distance `k` stands for: carry-less products
// of each half with its constant.
__attribute__((target("pclmul,sse4.1"))) inline __m128i crc32Fold(__m128i x, __m128i k) {
    return _mm_xor_si128(_mm_clmulepi64_si128(x, k, 0x00), _mm_clmulepi64_si128(x, k, 0x11));
}

__attribute__((target("pclmul,sse4.1"))) inline __m128i crc32Load(const std::uint8_t* at) {
    return _mm_loadu_si128(reinterpret_cast<const __m128i*>(at));
}

// The CRC register (not inverted) after `length` bytes, a multiple of 16 and
// at least 64: four lanes folded 64 bytes at a time, then into one, then the
// 128-bit remainder reduced to 32 bits (Barrett). Constants of the reflected
// polynomial: x^(4*128+32), x^(4*128-32) mod P; x^(128+32), x^(128-32) mod P;
// x^64 mod P; floor(x^64 / P) and P itself.
__attribute__((target("pclmul,sse4.1"))) std::uint32_t crc32Clmul(std::uint32_t crc,
                                                                  const std::uint8_t* at,
                                                                  std::size_t length) {
    const __m128i fold4 = _mm_set_epi64x(0x1c6e41596, 0x154442bd4);
    const __m128i fold1 = _mm_set_epi64x(0x0ccaa009e, 0x1751997d0);
    const __m128i fold32 = _mm_set_epi64x(0, 0x163cd6124);
    const __m128i barrett = _mm_set_epi64x(0x1f7011641, 0x1db710641);
    const __m128i low32 = _mm_set_epi32(0, 0, 0, -1);

    __m128i x1 = _mm_xor_si128(crc32Load(at), _mm_cvtsi32_si128(static_cast<int>(crc)));
    __m128i x2 = crc32Load(at + 16);
    __m128i x3 = crc32Load(at + 32);
    __m128i x4 = crc32Load(at + 48);
    at += 64;
    length -= 64;
    while (length >= 64) {
        x1 = _mm_xor_si128(crc32Fold(x1, fold4), crc32Load(at));
        x2 = _mm_xor_si128(crc32Fold(x2, fold4), crc32Load(at + 16));
        x3 = _mm_xor_si128(crc32Fold(x3, fold4), crc32Load(at + 32));
        x4 = _mm_xor_si128(crc32Fold(x4, fold4), crc32Load(at + 48));
        at += 64;
        length -= 64;
    }
    x1 = _mm_xor_si128(crc32Fold(x1, fold1), x2);
    x1 = _mm_xor_si128(crc32Fold(x1, fold1), x3);
    x1 = _mm_xor_si128(crc32Fold(x1, fold1), x4);
    while (length >= 16) {
        x1 = _mm_xor_si128(crc32Fold(x1, fold1), crc32Load(at));
        at += 16;
        length -= 16;
    }
    // 128 bits to 64 (with 32 zero bits appended), then to 32.
    x1 = _mm_xor_si128(_mm_srli_si128(x1, 8), _mm_clmulepi64_si128(x1, fold1, 0x10));
    x1 = _mm_xor_si128(_mm_srli_si128(x1, 4),
                       _mm_clmulepi64_si128(_mm_and_si128(x1, low32), fold32, 0x00));
    __m128i t = _mm_clmulepi64_si128(_mm_and_si128(x1, low32), barrett, 0x10);
    t = _mm_clmulepi64_si128(_mm_and_si128(t, low32), barrett, 0x00);
    return static_cast<std::uint32_t>(_mm_extract_epi32(_mm_xor_si128(x1, t), 1));
}

bool crc32HasClmul() {
    static const bool has = __builtin_cpu_supports("pclmul") && __builtin_cpu_supports("sse4.1");
    return has;
}

}  // namespace

std::uint32_t Crc32::compute(std::span<const std::uint8_t> bytes, std::uint32_t seed) {
    // zlib's own loop does about a byte a cycle; carry-less multiplication
    // folds 64 bytes in a few. Short inputs are not worth the set-up.
    if (bytes.size() >= 64 && crc32HasClmul()) {
        const std::size_t folded = bytes.size() & ~std::size_t{15};
        const std::uint32_t state = crc32Clmul(~seed, bytes.data(), folded);
        return static_cast<std::uint32_t>(
            crc32_z(~state, bytes.data() + folded, bytes.size() - folded));
    }
    return static_cast<std::uint32_t>(crc32_z(seed, bytes.data(), bytes.size()));
}

#else

std::uint32_t Crc32::compute(std::span<const std::uint8_t> bytes, std::uint32_t seed) {
    return static_cast<std::uint32_t>(crc32_z(seed, bytes.data(), bytes.size()));
}

#endif

}  // namespace quorv
