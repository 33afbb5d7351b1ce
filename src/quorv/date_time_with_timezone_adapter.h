#pragma once

#include "quorv/builtin_adapter.h"
#include "quorv/format.h"

namespace quorv {

// The store's adapter of DateTime, type byte 18: milliseconds since the epoch
// as a binary64, then the UTC flag as one byte.
class DateTimeWithTimezoneAdapter : public BuiltinAdapter<DateTime, format::kTypeDateTime> {
public:
    Value read(BinaryReader& reader) const override;
    void write(BinaryWriter& writer, const Value& value) const override;
};

}  // namespace quorv
