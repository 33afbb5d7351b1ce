#include "quorv/utf8.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <stdexcept>
#include <string>

namespace quorv::utf8 {

namespace {

bool isContinuation(unsigned char c) {
    return (c & 0xC0) == 0x80;
}

// Length of the well-formed sequence at `at`, or 0 when it is malformed
// (the ranges of the Unicode standard's table of well-formed byte sequences).
std::size_t sequenceLength(std::string_view s, std::size_t at) {
    const auto byte = [&](std::size_t i) { return static_cast<unsigned char>(s[at + i]); };
    const unsigned char lead = byte(0);
    if (lead < 0x80) {
        return 1;
    }
    std::size_t length = 0;
    unsigned char low = 0x80;
    unsigned char high = 0xBF;
    if (lead >= 0xC2 && lead <= 0xDF) {
        length = 2;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        length = 3;
        low = lead == 0xE0 ? 0xA0 : 0x80;   // no overlong forms
        high = lead == 0xED ? 0x9F : 0xBF;  // no surrogates
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        length = 4;
        low = lead == 0xF0 ? 0x90 : 0x80;   // no overlong forms
        high = lead == 0xF4 ? 0x8F : 0xBF;  // nothing past U+10FFFF
    } else {
        return 0;
    }
    if (s.size() - at < length) {
        return 0;
    }
    if (byte(1) < low || byte(1) > high) {
        return 0;
    }
    for (std::size_t i = 2; i < length; ++i) {
        if (!isContinuation(byte(i))) {
            return 0;
        }
    }
    return length;
}

}  // namespace

std::optional<std::size_t> firstMalformedOffsetWalk(std::string_view text) {
    std::size_t at = 0;
    while (at < text.size()) {
        // ASCII runs are the common case: eight bytes at a time.
        std::uint64_t chunk = 0;
        while (text.size() - at >= sizeof chunk) {
            std::memcpy(&chunk, text.data() + at, sizeof chunk);
            if ((chunk & 0x8080808080808080ULL) != 0) {
                break;
            }
            at += sizeof chunk;
        }
        if (at == text.size()) {
            break;
        }
        if (static_cast<unsigned char>(text[at]) < 0x80) {
            ++at;
            continue;
        }
        const std::size_t length = sequenceLength(text, at);
        if (length == 0) {
            return at;
        }
        at += length;
    }
    return std::nullopt;
}

void requireValid(std::string_view text) {
    if (const auto offset = firstMalformedOffset(text)) {
        throw std::invalid_argument("Malformed UTF-8 at byte " + std::to_string(*offset) + ".");
    }
}

int compareUtf16(std::string_view a, std::string_view b) {
    const auto mismatch = std::mismatch(a.begin(), a.end(), b.begin(), b.end());
    const auto at = static_cast<std::size_t>(mismatch.first - a.begin());
    if (at == a.size() || at == b.size()) {
        // One is a prefix of the other: the shorter sorts first.
        return a.size() < b.size() ? -1 : (a.size() > b.size() ? 1 : 0);
    }
    // UTF-8 byte order is code point order. UTF-16 order differs in one case
    // only: a code point above U+FFFF (a surrogate pair, units D800..DFFF)
    // sorts before U+E000..U+FFFF. Both differing code points start at the
    // same offset, because everything before it is equal.
    std::size_t start = at;
    while (start > 0 && isContinuation(static_cast<unsigned char>(a[start]))) {
        --start;
    }
    const auto leadA = static_cast<unsigned char>(a[start]);
    const auto leadB = static_cast<unsigned char>(b[start]);
    const bool supplementaryA = leadA >= 0xF0;
    const bool supplementaryB = leadB >= 0xF0;
    const bool highBmpA = leadA == 0xEE || leadA == 0xEF;
    const bool highBmpB = leadB == 0xEE || leadB == 0xEF;
    if (supplementaryA && highBmpB) {
        return -1;
    }
    if (highBmpA && supplementaryB) {
        return 1;
    }
    return static_cast<unsigned char>(a[at]) < static_cast<unsigned char>(b[at]) ? -1 : 1;
}

}  // namespace quorv::utf8
