#pragma once

#include <string>

#include "quorv/binary_reader.h"
#include "quorv/binary_writer.h"
#include "quorv/value.h"

namespace quorv {

// Encodes the values of one type under one type byte. The application
// implements it for its record types (see RecordAdapter); the store's own
// adapters serve dates and big integers.
class TypeAdapter {
public:
    virtual ~TypeAdapter() = default;

    // The user type id, 0 to 223 (stored as id + 32); the store's own
    // adapters return their type byte.
    virtual int typeId() const = 0;

    // Whether the value is exactly of this adapter's type ...
    virtual bool matchesExactly(const Value& value) const = 0;
    // ... or of a type derived from it.
    virtual bool matches(const Value& value) const = 0;

    // Builds a value from the bytes after the type byte.
    virtual Value read(BinaryReader& reader) const = 0;
    // Writes the payload after the type byte; `value` matches().
    virtual void write(BinaryWriter& writer, const Value& value) const = 0;
};

}  // namespace quorv
