#pragma once

#include <cstdint>

#include "quorv/type_adapter.h"

namespace quorv {

// Base of the store's own adapters: one value kind T stored under its own
// type byte (not a user id + 32).
template <class T, std::uint8_t kTypeNumber>
class BuiltinAdapter : public TypeAdapter {
public:
    int typeId() const final { return kTypeNumber; }
    bool matchesExactly(const Value& value) const final { return value.is<T>(); }
    bool matches(const Value& value) const final { return value.is<T>(); }
};

}  // namespace quorv
