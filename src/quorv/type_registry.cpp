/*
 * Finds the adapter for a value, either by its stored type byte or by the value itself. Adapters
 * sit in a vector in registration order, and a 256-slot table maps each type byte to a position
 * there, so lookup by byte is one index while lookup by value walks the vector. The lookups return
 * pointers into that vector, so a later registration that makes it grow invalidates them.
 */
#include "quorv/type_registry.h"

#include <string>

#include "quorv/big_int_adapter.h"
#include "quorv/date_time_adapter.h"
#include "quorv/date_time_with_timezone_adapter.h"
#include "quorv/format.h"
#include "quorv/quorv_error.h"

namespace quorv {

TypeRegistry::TypeRegistry() {
    // Zero would mean the first adapter, so unused slots need their own mark before anything is
    // registered.
    m_indexByNumber.fill(kNone);
    registerAdapter(std::make_shared<DateTimeWithTimezoneAdapter>(), true);
    registerAdapter(std::make_shared<DateTimeAdapter>(), true);
    registerAdapter(std::make_shared<BigIntAdapter>(), true);
}

void TypeRegistry::registerAdapter(std::shared_ptr<const TypeAdapter> adapter, bool internal) {
    int number = adapter->typeId();
    if (!internal) {
        if (number < 0 || number > format::kMaxUserTypeId) {
            throw QuorvError("TypeId " + std::to_string(number) + " not allowed.");
        }
        // Must see the unshifted id, because isAdapterRegistered adds the offset itself: user id 5
        // is looked up, and then stored, as 37.
        if (isAdapterRegistered(number)) {
            throw QuorvError("There is already a TypeAdapter for typeId " + std::to_string(number) +
                             ".");
        }
        number += format::kUserTypeOffset;
    } else if (number < 0 || number > 255) {
        throw QuorvError("TypeId " + std::to_string(number) + " not allowed.");
    }
    const auto slot = static_cast<std::size_t>(number);
    if (m_indexByNumber[slot] != kNone) {
        // An internal registration replaces in place, keeping the order.
        m_adapters[static_cast<std::size_t>(m_indexByNumber[slot])].adapter = std::move(adapter);
        return;
    }
    // Taken before the push, so the size equals the new element's index.
    m_indexByNumber[slot] = static_cast<int>(m_adapters.size());
    m_adapters.push_back({std::move(adapter), number});
}

bool TypeRegistry::isAdapterRegistered(int typeId) const {
    return findAdapterForTypeId(typeId + format::kUserTypeOffset) != nullptr;
}

const ResolvedAdapter* TypeRegistry::findAdapterForTypeId(int typeNumber) const {
    if (typeNumber < 0 || typeNumber > 255) {
        return nullptr;
    }
    const int index = m_indexByNumber[static_cast<std::size_t>(typeNumber)];
    return index == kNone ? nullptr : &m_adapters[static_cast<std::size_t>(index)];
}

// Two passes let an exact match win over a base type's adapter that was registered earlier.
const ResolvedAdapter* TypeRegistry::findAdapterForValue(const Value& value) const {
    for (const auto& resolved : m_adapters) {
        if (resolved.adapter->matchesExactly(value)) {
            return &resolved;
        }
    }
    for (const auto& resolved : m_adapters) {
        if (resolved.adapter->matches(value)) {
            return &resolved;
        }
    }
    return nullptr;
}

}  // namespace quorv
