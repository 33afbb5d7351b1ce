#pragma once

#include "quorv/type_adapter.h"

namespace quorv {

// The store's adapter of BigInt, type byte 17: the length of the decimal text
// in one byte, then the text. A text over 255 characters is refused.
class BigIntAdapter : public TypeAdapter {
public:
    int typeId() const override;
    bool matchesExactly(const Value& value) const override;
    bool matches(const Value& value) const override;
    Value read(BinaryReader& reader) const override;
    void write(BinaryWriter& writer, const Value& value) const override;
};

}  // namespace quorv
