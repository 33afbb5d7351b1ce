/*
 * Gives JSON values one meaning of equality, order and text. Equality walks objects and lists
 * recursively and hands pairs of numbers to the same comparison that ordering uses, so two numbers
 * are equal exactly when compare returns 0. Lower-casing, code points and text order go through
 * one UTF-8 decoder, which turns a broken sequence into a replacement character instead of
 * failing. The functions keep no state between calls.
 */
#include "util/grid/json_value_order.h"

#include <unicode/uchar.h>
#include <unicode/utf16.h>
#include <unicode/utf8.h>

#include <cmath>
#include <cstdint>

#include "util/grid/grid_error.h"

namespace {

// Calls `f` with every code point of UTF-8 text; a broken sequence reads as
// U+FFFD.
template <typename F>
void forEachCodePoint(std::string_view utf8, F&& f) {
    const auto* bytes = reinterpret_cast<const uint8_t*>(utf8.data());
    const auto length = static_cast<int32_t>(utf8.size());
    int32_t i = 0;
    while (i < length) {
        UChar32 c = 0;
        // U8_NEXT moves i past what it read, at least one byte even for a broken sequence, so the
        // loop ends; it reports such a sequence as a negative c.
        U8_NEXT(bytes, i, length, c);
        f(c < 0 ? 0xFFFD : c);
    }
}

std::u16string toUtf16(std::string_view utf8) {
    std::u16string out;
    out.reserve(utf8.size());
    forEachCodePoint(utf8, [&](UChar32 c) {
        if (c <= 0xFFFF) {
            out.push_back(static_cast<char16_t>(c));
        } else {
            out.push_back(static_cast<char16_t>(U16_LEAD(c)));
            out.push_back(static_cast<char16_t>(U16_TRAIL(c)));
        }
    });
    return out;
}

int sign(double d) {
    return d < 0 ? -1 : (d > 0 ? 1 : 0);
}

int compareNumbers(const Json& a, const Json& b) {
    // Integers compare exactly; a real on either side compares as a real.
    if (a.is_number_integer() && b.is_number_integer()) {
        // A signed and an unsigned value must not meet in one cast: -1 read as uint64_t would be
        // the largest number. Signs are settled first, so -1 against 18446744073709551615 returns
        // -1 here.
        if (a.is_number_unsigned() || b.is_number_unsigned()) {
            const bool aNegative = a.is_number_unsigned() ? false : a.get<int64_t>() < 0;
            const bool bNegative = b.is_number_unsigned() ? false : b.get<int64_t>() < 0;
            if (aNegative != bNegative) {
                return aNegative ? -1 : 1;
            }
            if (!aNegative) {
                const auto ua = a.get<uint64_t>();
                const auto ub = b.get<uint64_t>();
                return ua < ub ? -1 : (ua > ub ? 1 : 0);
            }
        }
        // Both are signed here, since a pair with an unsigned member has returned above.
        const auto ia = a.get<int64_t>();
        const auto ib = b.get<int64_t>();
        return ia < ib ? -1 : (ia > ib ? 1 : 0);
    }
    // Doubles hold every integer exactly only up to 2^53, so 9007199254740993 and 9007199254740992
    // would tie here; that is why integer pairs return earlier.
    return sign(a.get<double>() - b.get<double>());
}

const char* kindName(const Json& value) {
    return value.type_name();
}

}  // namespace

bool JsonValueOrder::equal(const Json& a, const Json& b) {
    if (a.is_number() && b.is_number()) {
        return compareNumbers(a, b) == 0;
    }
    if (a.is_object() && b.is_object()) {
        // Equal sizes plus every key of a found in b mean the same keys, as a JSON object holds a
        // key once; no second pass over b is needed.
        if (a.size() != b.size()) {
            return false;
        }
        for (const auto& [key, value] : a.items()) {
            const auto other = b.find(key);
            if (other == b.end() || !equal(value, *other)) {
                return false;
            }
        }
        return true;
    }
    if (a.is_array() && b.is_array()) {
        if (a.size() != b.size()) {
            return false;
        }
        for (size_t i = 0; i < a.size(); ++i) {
            if (!equal(a[i], b[i])) {
                return false;
            }
        }
        return true;
    }
    if (a.type() != b.type()) {
        return false;
    }
    return a == b;
}

bool JsonValueOrder::isOrderable(const Json& value) {
    return value.is_number() || value.is_string();
}

int JsonValueOrder::compare(const Json& a, const Json& b) {
    if (a.is_number() && b.is_number()) {
        return compareNumbers(a, b);
    }
    if (a.is_string() && b.is_string()) {
        return compareUtf16(a.get_ref<const std::string&>(), b.get_ref<const std::string&>());
    }
    throw GridError(std::string("cannot compare ") + kindName(a) + " with " + kindName(b));
}

std::string JsonValueOrder::textForm(const Json& value) {
    if (value.is_string()) {
        return value.get<std::string>();
    }
    return value.dump();
}

std::string JsonValueOrder::lowerCase(std::string_view utf8) {
    std::string out;
    out.reserve(utf8.size());
    forEachCodePoint(utf8, [&](UChar32 c) {
        uint8_t buffer[U8_MAX_LENGTH];
        int32_t written = 0;
        UBool unencodable = false;
        // u_tolower maps one code point to one, so the count of code points stays the same, though
        // the byte length may change.
        U8_APPEND(buffer, written, U8_MAX_LENGTH, u_tolower(c), unencodable);
        if (unencodable) {
            out.append("\xEF\xBF\xBD");  // U+FFFD
        } else {
            out.append(reinterpret_cast<const char*>(buffer), static_cast<size_t>(written));
        }
    });
    return out;
}

std::u32string JsonValueOrder::codePoints(std::string_view utf8) {
    std::u32string out;
    out.reserve(utf8.size());
    forEachCodePoint(utf8, [&](UChar32 c) { out.push_back(static_cast<char32_t>(c)); });
    return out;
}

int JsonValueOrder::compareUtf16(std::string_view a, std::string_view b) {
    // Code units order differently from code points: U+1F600 starts with the unit D83D and so
    // sorts before U+FF5E, although its number is higher.
    const int result = toUtf16(a).compare(toUtf16(b));
    return result < 0 ? -1 : (result > 0 ? 1 : 0);
}
