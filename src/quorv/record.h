#pragma once

#include <memory>

namespace quorv {

// Base of the application's record types. A record is stored through the
// TypeAdapter registered for its type; its dynamic type picks the adapter.
class Record {
public:
    virtual ~Record() = default;

    // Value equality for tests and comparisons; identity unless overridden.
    virtual bool equals(const Record& other) const { return this == &other; }
};

using RecordPtr = std::shared_ptr<Record>;

}  // namespace quorv
