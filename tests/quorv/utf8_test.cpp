#include <gtest/gtest.h>

#include <cstddef>
#include <cstdint>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "quorv/utf8.h"

namespace quorv {
namespace {

// A byte-by-byte check written from the definition of UTF-8: decode each
// sequence and refuse overlong forms, surrogates and code points past
// U+10FFFF. The offset is that of the refused sequence's first byte.
std::optional<std::size_t> utf8TestReferenceOffset(std::string_view text) {
    std::size_t at = 0;
    while (at < text.size()) {
        const auto lead = static_cast<unsigned char>(text[at]);
        std::size_t length = 0;
        std::uint32_t codePoint = 0;
        if (lead < 0x80) {
            ++at;
            continue;
        }
        if ((lead & 0xE0) == 0xC0) {
            length = 2;
            codePoint = lead & 0x1F;
        } else if ((lead & 0xF0) == 0xE0) {
            length = 3;
            codePoint = lead & 0x0F;
        } else if ((lead & 0xF8) == 0xF0) {
            length = 4;
            codePoint = lead & 0x07;
        } else {
            return at;  // a continuation byte or 0xF8..0xFF
        }
        if (text.size() - at < length) {
            return at;
        }
        for (std::size_t i = 1; i < length; ++i) {
            const auto next = static_cast<unsigned char>(text[at + i]);
            if ((next & 0xC0) != 0x80) {
                return at;
            }
            codePoint = codePoint << 6 | (next & 0x3F);
        }
        const std::uint32_t smallest = length == 2 ? 0x80 : (length == 3 ? 0x800 : 0x10000);
        if (codePoint < smallest || (codePoint >= 0xD800 && codePoint <= 0xDFFF) ||
            codePoint > 0x10FFFF) {
            return at;
        }
        at += length;
    }
    return std::nullopt;
}

bool utf8TestAllBelow0x80(std::string_view text) {
    for (const char c : text) {
        if (static_cast<unsigned char>(c) >= 0x80) {
            return false;
        }
    }
    return true;
}

// Well-formed sequences of each length, and malformed ones of every kind.
const std::vector<std::string>& utf8TestPieces() {
    static const std::vector<std::string> pieces{
        "\xC3\xA9",          // U+00E9
        "\xE2\x82\xAC",      // U+20AC
        "\xF0\x90\x80\x80",  // U+10000
        "\xF4\x8F\xBF\xBF",  // U+10FFFF
        "\xEF\xBF\xBF",      // U+FFFF
        "\x80",              // a lone continuation byte
        "\xBF",
        "\xC0\x80",          // overlong NUL
        "\xC1\xBF",          // overlong U+007F
        "\xE0\x9F\xBF",      // overlong U+07FF
        "\xF0\x8F\xBF\xBF",  // overlong U+FFFF
        "\xED\xA0\x80",      // surrogate D800
        "\xED\xBF\xBF",      // surrogate DFFF
        "\xF4\x90\x80\x80",  // past U+10FFFF
        "\xF5\x80\x80\x80",
        "\xF8",
        "\xFF",
        "\xC3",              // truncated sequences
        "\xE2\x82",
        "\xF0\x90\x80",
        "\xC3\x41",          // a lead followed by ASCII
        "\xE2\x82\x41",
    };
    return pieces;
}

void utf8TestExpectAgrees(const std::string& text) {
    ASSERT_EQ(utf8::firstMalformedOffset(text), utf8TestReferenceOffset(text))
        << testing::PrintToString(text);
    ASSERT_EQ(utf8::isAscii(text), utf8TestAllBelow0x80(text)) << testing::PrintToString(text);
}

// Every length around the word-sized steps (4, 8, 16 and the overlapping
// last loads), each piece at every position, so that a sequence straddles
// every chunk edge and truncated ones end exactly at the text's end.
TEST(Utf8Check, AgreesWithTheByteWiseCheckAtEveryLengthAndPosition) {
    for (std::size_t length = 0; length <= 40; ++length) {
        utf8TestExpectAgrees(std::string(length, 'a'));
        for (const std::string& piece : utf8TestPieces()) {
            for (std::size_t at = 0; at + piece.size() <= length; ++at) {
                std::string text(length, 'a');
                text.replace(at, piece.size(), piece);
                utf8TestExpectAgrees(text);
            }
        }
    }
}

// A well-formed sequence first, then a second piece later: the first
// refusal after text beyond ASCII is found at the same offset.
TEST(Utf8Check, FindsTheFirstRefusalAfterWellFormedSequences) {
    const std::vector<std::string> wellFormed{"\xC3\xA9", "\xE2\x82\xAC", "\xF0\x90\x80\x80"};
    for (std::size_t length = 0; length <= 40; ++length) {
        for (const std::string& first : wellFormed) {
            for (const std::string& second : utf8TestPieces()) {
                for (std::size_t a = 0; a + first.size() <= length; ++a) {
                    for (std::size_t b = a + first.size(); b + second.size() <= length; ++b) {
                        std::string text(length, 'x');
                        text.replace(a, first.size(), first);
                        text.replace(b, second.size(), second);
                        utf8TestExpectAgrees(text);
                    }
                }
            }
        }
    }
}

TEST(Utf8Check, TheRefusalNamesTheOffset) {
    struct Case {
        std::string text;
        const char* message;
    };
    const std::vector<Case> cases{
        {std::string(16, 'a') + "\xFF", "Malformed UTF-8 at byte 16."},
        {std::string(7, 'a') + "\xE2\x82", "Malformed UTF-8 at byte 7."},
        {"\xC3\xA9\xED\xA0\x80", "Malformed UTF-8 at byte 2."},
        {"\x80", "Malformed UTF-8 at byte 0."},
    };
    for (const Case& c : cases) {
        try {
            utf8::requireValid(c.text);
            ADD_FAILURE() << testing::PrintToString(c.text) << " was taken";
        } catch (const std::invalid_argument& error) {
            EXPECT_STREQ(error.what(), c.message);
        }
    }
    EXPECT_NO_THROW(utf8::requireValid(std::string(33, 'a') + "\xF4\x8F\xBF\xBF"));
}

}  // namespace
}  // namespace quorv
