// Strict UTF-8 checks shared by the encoder and the decoder.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <optional>
#include <string_view>

namespace quorv::utf8 {

// Whether every byte is below 0x80. Most texts a box holds are short and
// ASCII only: a few word-sized loads, no loop over bytes.
inline bool isAscii(std::string_view text) {
    const char* p = text.data();
    const std::size_t n = text.size();
    if (n >= 8) {
        constexpr std::uint64_t kHigh = 0x8080808080808080ULL;
        const auto load = [](const char* at) {
            std::uint64_t word;
            std::memcpy(&word, at, sizeof word);
            return word;
        };
        std::size_t i = 0;
        for (; n - i >= 16; i += 16) {
            if (((load(p + i) | load(p + i + 8)) & kHigh) != 0) {
                return false;
            }
        }
        // The last 1-15 bytes: one or two loads, overlapping what was seen.
        std::uint64_t tail = load(p + n - 8);
        if (n - i > 8) {
            tail |= load(p + i);
        }
        return (tail & kHigh) == 0;
    }
    if (n >= 4) {
        std::uint32_t first;
        std::uint32_t last;
        std::memcpy(&first, p, sizeof first);
        std::memcpy(&last, p + n - 4, sizeof last);
        return ((first | last) & 0x80808080U) == 0;
    }
    if (n == 0) {
        return true;
    }
    // 1-3 bytes: the first, the middle and the last cover them all.
    return ((static_cast<unsigned char>(p[0]) | static_cast<unsigned char>(p[n / 2]) |
             static_cast<unsigned char>(p[n - 1])) &
            0x80U) == 0;
}

// The walk behind firstMalformedOffset, for text that is not ASCII only.
std::optional<std::size_t> firstMalformedOffsetWalk(std::string_view text);

// The byte offset of the first malformed sequence (overlong forms, encoded
// surrogates and code points past U+10FFFF count as malformed), or nothing.
inline std::optional<std::size_t> firstMalformedOffset(std::string_view text) {
    if (isAscii(text)) {
        return std::nullopt;
    }
    return firstMalformedOffsetWalk(text);
}

// Throws std::invalid_argument ("Malformed UTF-8 ...") for malformed text.
void requireValid(std::string_view text);

// Orders two texts by their UTF-16 code units: negative, zero or positive.
int compareUtf16(std::string_view a, std::string_view b);

}  // namespace quorv::utf8
