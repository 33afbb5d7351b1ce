// Equality, order and text form of JSON values as the grid operators see them.
// Kept free of Qt so the test peers can share it.
#pragma once

#include <string>
#include <string_view>

#include "util/json.h"

class JsonValueOrder {
public:
    // Value equality: numbers by numeric value (3 equals 3.0), objects by their
    // members whatever the key order, a text never equals a number.
    static bool equal(const Json& a, const Json& b);

    // Numbers and texts have a natural order; booleans, objects, lists and null
    // have none.
    static bool isOrderable(const Json& value);

    // Negative, zero or positive. Numbers compare numerically, texts by UTF-16
    // code units. Throws GridError when either value has no order or the two are
    // of different kinds.
    static int compare(const Json& a, const Json& b);

    // The value written as text: a text as itself, numbers in decimal, booleans as
    // "true"/"false", null as "null", objects and lists as JSON.
    static std::string textForm(const Json& value);

    // Locale-independent Unicode lower case of UTF-8 text.
    static std::string lowerCase(std::string_view utf8);
    // The code points of UTF-8 text; a broken sequence reads as U+FFFD.
    static std::u32string codePoints(std::string_view utf8);

    static int compareUtf16(std::string_view a, std::string_view b);
};
