/*
 * Checks that a key fits the file format, prints it for messages and orders it; KeyIndex keeps the
 * same order through its ranks.
 */
#include "quorv/key.h"

#include "quorv/format.h"
#include "quorv/quorv_error.h"
#include "quorv/utf8.h"

namespace quorv {

void Key::validate() const {
    if (isInt()) {
        // An unsigned value past the signed 64-bit range has turned negative in the constructor,
        // so the lower bound refuses it too.
        if (asInt() < 0 || asInt() > format::kMaxIntKey) {
            throw QuorvError("Integer keys need to be in the range 0 - 0xFFFFFFFF, got " +
                             std::to_string(asInt()) + ".");
        }
        return;
    }
    // Counts bytes, not characters: 100 three-byte characters make 300 bytes and are refused.
    if (asString().size() > format::kMaxStringKeyBytes) {
        throw QuorvError("String keys can be at most 255 UTF-8 bytes long, got " +
                         std::to_string(asString().size()) + ".");
    }
    if (utf8::firstMalformedOffset(asString())) {
        throw QuorvError("String keys need to be valid UTF-8.");
    }
}

std::string Key::toString() const {
    return isInt() ? std::to_string(asInt()) : asString();
}

std::strong_ordering operator<=>(const Key& a, const Key& b) {
    if (a.isInt() != b.isInt()) {
        return a.isInt() ? std::strong_ordering::less : std::strong_ordering::greater;
    }
    if (a.isInt()) {
        return a.asInt() <=> b.asInt();
    }
    return utf8::compareUtf16(a.asString(), b.asString()) <=> 0;
}

}  // namespace quorv
