#pragma once

#include "quorv/builtin_adapter.h"
#include "quorv/format.h"

namespace quorv {

// The store's adapter of BigInt, type byte 17: the length of the decimal text
// in one byte, then the text. A text over 255 characters is refused.
class BigIntAdapter : public BuiltinAdapter<BigInt, format::kTypeBigInt> {
public:
    Value read(BinaryReader& reader) const override;
    void write(BinaryWriter& writer, const Value& value) const override;
};

}  // namespace quorv
