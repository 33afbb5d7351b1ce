// Strict UTF-8 checks shared by the encoder and the decoder.
#pragma once

#include <cstddef>
#include <optional>
#include <string_view>

namespace quorv::utf8 {

// The byte offset of the first malformed sequence (overlong forms, encoded
// surrogates and code points past U+10FFFF count as malformed), or nothing.
std::optional<std::size_t> firstMalformedOffset(std::string_view text);

// Throws std::invalid_argument ("Malformed UTF-8 ...") for malformed text.
void requireValid(std::string_view text);

// Orders two texts by their UTF-16 code units: negative, zero or positive.
int compareUtf16(std::string_view a, std::string_view b);

}  // namespace quorv::utf8
