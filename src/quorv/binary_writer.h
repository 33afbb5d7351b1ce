#pragma once

#include <cstdint>
#include <string_view>

#include "quorv/key.h"
#include "quorv/value.h"

namespace quorv {

// What a TypeAdapter may write after its type byte. Integers are
// little-endian; the usual adapter writes one typed value per field.
class BinaryWriter {
public:
    virtual ~BinaryWriter() = default;

    virtual void writeByte(std::uint8_t byte) = 0;
    virtual void writeUint32(std::uint32_t value) = 0;
    virtual void writeDouble(double value) = 0;
    virtual void writeBool(bool value) = 0;
    // The UTF-8 bytes preceded by their count as 4 bytes.
    virtual void writeString(std::string_view text) = 0;
    // The UTF-8 bytes alone; the reader must know the count.
    virtual void writeStringBytes(std::string_view text) = 0;
    virtual void writeKey(const Key& key) = 0;
    // One typed value: its type byte and payload.
    virtual void write(const Value& value) = 0;
};

}  // namespace quorv
