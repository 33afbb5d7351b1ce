#pragma once

#include <array>
#include <memory>
#include <vector>

#include "quorv/type_adapter.h"
#include "quorv/value.h"

namespace quorv {

// One registered adapter and the type byte it is stored under.
struct ResolvedAdapter {
    std::shared_ptr<const TypeAdapter> adapter;
    int typeNumber = 0;
};

// Maps type bytes to adapters, in registration order. The store's own
// adapters for dates (18), legacy dates (16) and big integers (17) are
// registered when the registry is made.
class TypeRegistry {
public:
    TypeRegistry();

    // Registers under the adapter's typeId + 32 (QuorvError for an id outside
    // 0..223 or one already taken); `internal` registers under the typeId
    // itself and replaces whatever was there.
    void registerAdapter(std::shared_ptr<const TypeAdapter> adapter, bool internal = false);

    // Whether an adapter is registered for the user type id.
    bool isAdapterRegistered(int typeId) const;

    // The adapter stored under a type byte, or null.
    const ResolvedAdapter* findAdapterForTypeId(int typeNumber) const;

    // The first adapter, in registration order, whose type is exactly the
    // value's; failing that the first whose type the value derives from;
    // otherwise null.
    const ResolvedAdapter* findAdapterForValue(const Value& value) const;

private:
    static constexpr int kNone = -1;

    std::vector<ResolvedAdapter> m_adapters;  // registration order
    std::array<int, 256> m_indexByNumber{};   // type byte -> index, or kNone
};

}  // namespace quorv
