#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "quorv/key.h"
#include "quorv/value.h"

namespace quorv {

// What a TypeAdapter may read after its type byte. Every read that needs more
// bytes than are left throws std::out_of_range("Not enough bytes available.").
class BinaryReader {
public:
    virtual ~BinaryReader() = default;

    // Bytes left before the limit; adapters test it before optional fields.
    virtual std::size_t availableBytes() const = 0;

    virtual std::uint8_t readByte() = 0;
    virtual std::uint32_t readUint32() = 0;
    virtual double readDouble() = 0;
    virtual bool readBool() = 0;  // any non-zero byte is true
    // A byte count of 4 bytes, then that many bytes of strict UTF-8.
    virtual std::string readString() = 0;
    virtual std::string readString(std::size_t byteCount) = 0;
    virtual Key readKey() = 0;
    // One typed value.
    virtual Value read() = 0;
};

}  // namespace quorv
