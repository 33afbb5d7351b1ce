#pragma once

#include <concepts>
#include <cstdint>
#include <initializer_list>
#include <memory>
#include <string>
#include <type_traits>
#include <utility>
#include <variant>
#include <vector>

#include "quorv/big_int.h"
#include "quorv/date_time.h"
#include "quorv/date_time_without_tz.h"
#include "quorv/quorv_list.h"
#include "quorv/record.h"

namespace quorv {

class Value;
struct MapEntry;

using Bytes = std::vector<std::uint8_t>;
using IntList = std::vector<std::int64_t>;
using DoubleList = std::vector<double>;
using BoolList = std::vector<bool>;
using StringList = std::vector<std::string>;
using ValueList = std::vector<Value>;    // a general list: elements of any kind
using ValueMap = std::vector<MapEntry>;  // insertion order is kept

// A rare kind kept behind a pointer, so that it does not widen every Value:
// each map entry of every decoded record holds two Values. Copies are deep.
template <class T>
class Indirect {
public:
    explicit Indirect(T value) : m_value(std::make_unique<T>(std::move(value))) {}
    Indirect(const Indirect& other) : m_value(std::make_unique<T>(*other)) {}
    Indirect(Indirect&&) noexcept = default;
    Indirect& operator=(const Indirect& other) {
        if (this != &other) {
            m_value = std::make_unique<T>(*other);
        }
        return *this;
    }
    Indirect& operator=(Indirect&&) noexcept = default;
    ~Indirect() = default;

    // A moved-from object reads as an empty T, as a moved-from list would.
    const T& operator*() const { return m_value ? *m_value : empty(); }
    T& operator*() {
        if (!m_value) {
            m_value = std::make_unique<T>();
        }
        return *m_value;
    }

    friend bool operator==(const Indirect& a, const Indirect& b) { return *a == *b; }

private:
    static const T& empty() {
        static const T value{};
        return value;
    }

    std::unique_ptr<T> m_value;
};

// One value a box can hold: exactly one of the kinds below.
//
// Typed lists (IntList ... StringList, Bytes) are recognised by their C++
// type, never by their elements: a ValueList whose elements all happen to be
// strings is still a general list. A typed list cannot hold a null; a list
// with nulls is a ValueList.
class Value {
public:
    // In the order of Storage's alternatives.
    enum class Kind {
        Null,
        Integer,
        Real,
        Boolean,
        Text,
        ByteArray,
        IntegerList,
        RealList,
        BooleanList,
        TextList,
        GeneralList,
        Map,
        Date,
        LegacyDate,
        BigInteger,
        LinkList,
        Record,
    };

    using Storage =
        std::variant<std::monostate, std::int64_t, double, bool, std::string, Bytes, IntList,
                     DoubleList, Indirect<BoolList>, StringList, ValueList, ValueMap, DateTime,
                     DateTimeWithoutTZ, BigInt, Indirect<QuorvList>, RecordPtr>;

    // Constructors are defined below MapEntry: every alternative of the
    // variant must be a complete type where they are instantiated.
    Value();
    Value(std::nullptr_t);  // NOLINT(google-explicit-constructor)
    template <std::integral T>
    requires(!std::same_as<T, bool>) Value(T v);  // NOLINT(google-explicit-constructor)
    Value(double v);                              // NOLINT(google-explicit-constructor)
    Value(bool v);                                // NOLINT(google-explicit-constructor)
    Value(const char* v);                         // NOLINT(google-explicit-constructor)
    Value(std::string v);                         // NOLINT(google-explicit-constructor)
    Value(Bytes v);                               // NOLINT(google-explicit-constructor)
    Value(IntList v);                             // NOLINT(google-explicit-constructor)
    Value(DoubleList v);                          // NOLINT(google-explicit-constructor)
    Value(BoolList v);                            // NOLINT(google-explicit-constructor)
    Value(StringList v);                          // NOLINT(google-explicit-constructor)
    Value(ValueList v);                           // NOLINT(google-explicit-constructor)
    Value(ValueMap v);                            // NOLINT(google-explicit-constructor)
    Value(DateTime v);                            // NOLINT(google-explicit-constructor)
    Value(DateTimeWithoutTZ v);                   // NOLINT(google-explicit-constructor)
    Value(BigInt v);                              // NOLINT(google-explicit-constructor)
    Value(QuorvList v);                           // NOLINT(google-explicit-constructor)
    template <std::derived_from<Record> T>
    Value(std::shared_ptr<T> record);  // NOLINT(google-explicit-constructor)
    Value(const Value&);
    Value(Value&&) noexcept;
    Value& operator=(const Value&);
    Value& operator=(Value&&) noexcept;
    ~Value();

    static Value list(std::initializer_list<Value> elements);
    static Value map(std::initializer_list<MapEntry> entries);

    Kind kind() const { return static_cast<Kind>(m_data.index()); }
    bool isNull() const { return kind() == Kind::Null; }

    template <class T>
    bool is() const {
        return std::holds_alternative<Stored<T>>(m_data);
    }
    // Throws std::bad_variant_access when the value is of another kind.
    template <class T>
    const T& as() const {
        if constexpr (kIndirect<T>) {
            return *std::get<Stored<T>>(m_data);
        } else {
            return std::get<T>(m_data);
        }
    }
    template <class T>
    T& as() {
        if constexpr (kIndirect<T>) {
            return *std::get<Stored<T>>(m_data);
        } else {
            return std::get<T>(m_data);
        }
    }

    const Storage& storage() const { return m_data; }

    // Makes this value a T built in place from `args` and returns it: a
    // decoder fills a record's entries without moving each value twice.
    template <class T, class... Args>
    T& emplace(Args&&... args) {
        static_assert(!kIndirect<T>, "kinds behind a pointer are assigned whole");
        return m_data.template emplace<T>(std::forward<Args>(args)...);
    }

    // A short name of the value's type for error messages.
    std::string typeName() const;

    // Deep equality; records compare with Record::equals.
    friend bool operator==(const Value& a, const Value& b);

private:
    // Kinds held behind a pointer (a bit vector alone is 40 bytes).
    template <class T>
    static constexpr bool kIndirect = std::same_as<T, QuorvList> || std::same_as<T, BoolList>;
    template <class T>
    using Stored = std::conditional_t<kIndirect<T>, Indirect<T>, T>;

    Storage m_data;
};

struct MapEntry {
    Value key;
    Value value;

    friend bool operator==(const MapEntry&, const MapEntry&) = default;
};

inline Value::Value() = default;
inline Value::Value(std::nullptr_t) {}
template <std::integral T>
requires(!std::same_as<T, bool>) inline Value::Value(T v) : m_data(static_cast<std::int64_t>(v)) {}
template <std::derived_from<Record> T>
inline Value::Value(std::shared_ptr<T> record) : m_data(RecordPtr(std::move(record))) {}
inline Value::Value(double v) : m_data(v) {}
inline Value::Value(bool v) : m_data(v) {}
inline Value::Value(const char* v) : m_data(std::string(v)) {}
inline Value::Value(std::string v) : m_data(std::move(v)) {}
inline Value::Value(Bytes v) : m_data(std::move(v)) {}
inline Value::Value(IntList v) : m_data(std::move(v)) {}
inline Value::Value(DoubleList v) : m_data(std::move(v)) {}
inline Value::Value(BoolList v) : m_data(Indirect<BoolList>(std::move(v))) {}
inline Value::Value(StringList v) : m_data(std::move(v)) {}
inline Value::Value(ValueList v) : m_data(std::move(v)) {}
inline Value::Value(ValueMap v) : m_data(std::move(v)) {}
inline Value::Value(DateTime v) : m_data(v) {}
inline Value::Value(DateTimeWithoutTZ v) : m_data(v) {}
inline Value::Value(BigInt v) : m_data(std::move(v)) {}
inline Value::Value(QuorvList v) : m_data(Indirect<QuorvList>(std::move(v))) {}
inline Value::Value(const Value&) = default;
inline Value::Value(Value&&) noexcept = default;
inline Value& Value::operator=(const Value&) = default;
inline Value& Value::operator=(Value&&) noexcept = default;
inline Value::~Value() = default;

inline Value Value::list(std::initializer_list<Value> elements) {
    return ValueList(elements);
}
inline Value Value::map(std::initializer_list<MapEntry> entries) {
    return ValueMap(entries);
}

}  // namespace quorv
