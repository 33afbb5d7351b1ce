#pragma once

#include <compare>
#include <concepts>
#include <cstdint>
#include <functional>
#include <string>
#include <variant>

namespace quorv {

// A box key: an integer or a text. Integers sort before texts, integers by
// value, texts by their UTF-16 code units (so a journal's increasing integer
// keys come out oldest first).
//
// A Key can hold values the file format cannot (a negative or 33-bit integer,
// a text over 255 UTF-8 bytes); `validate` refuses those before anything is
// encoded.
class Key {
public:
    template <std::integral T>
    requires(!std::same_as<T, bool>)
        Key(T value)  // NOLINT(google-explicit-constructor): keys read like literals
        : m_value(static_cast<std::int64_t>(value)) {}
    Key(std::string value)  // NOLINT(google-explicit-constructor)
        : m_value(std::move(value)) {}
    Key(const char* value)  // NOLINT(google-explicit-constructor)
        : m_value(std::string(value)) {}

    bool isInt() const { return std::holds_alternative<std::int64_t>(m_value); }
    bool isString() const { return !isInt(); }
    std::int64_t asInt() const { return std::get<std::int64_t>(m_value); }
    const std::string& asString() const { return std::get<std::string>(m_value); }

    // Throws QuorvError when the format cannot hold this key.
    void validate() const;

    // The key as the error messages show it: the number or the text.
    std::string toString() const;

    std::size_t hash() const {
        return std::hash<std::variant<std::int64_t, std::string>>{}(m_value);
    }

    friend bool operator==(const Key& a, const Key& b) { return a.m_value == b.m_value; }
    friend std::strong_ordering operator<=>(const Key& a, const Key& b);

private:
    std::variant<std::int64_t, std::string> m_value;
};

struct KeyHash {
    std::size_t operator()(const Key& key) const { return key.hash(); }
};

}  // namespace quorv
