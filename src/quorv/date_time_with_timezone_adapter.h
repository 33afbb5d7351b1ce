#pragma once

#include "quorv/type_adapter.h"

namespace quorv {

// The store's adapter of DateTime, type byte 18: milliseconds since the epoch
// as a binary64, then the UTC flag as one byte.
class DateTimeWithTimezoneAdapter : public TypeAdapter {
public:
    int typeId() const override;
    bool matchesExactly(const Value& value) const override;
    bool matches(const Value& value) const override;
    Value read(BinaryReader& reader) const override;
    void write(BinaryWriter& writer, const Value& value) const override;
};

}  // namespace quorv
