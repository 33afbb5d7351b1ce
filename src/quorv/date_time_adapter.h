#pragma once

#include "quorv/builtin_adapter.h"
#include "quorv/format.h"

namespace quorv {

// The store's adapter of DateTimeWithoutTZ, type byte 16: milliseconds since
// the epoch as a binary64. It always reads back as local time.
class DateTimeAdapter : public BuiltinAdapter<DateTimeWithoutTZ, format::kTypeDateTimeWithoutTz> {
public:
    Value read(BinaryReader& reader) const override;
    void write(BinaryWriter& writer, const Value& value) const override;

    // Shared with DateTimeWithTimezoneAdapter: the milliseconds field.
    static void writeMilliseconds(BinaryWriter& writer, std::int64_t microseconds);
    // Microseconds from the stored milliseconds; a date more than 100,000,000
    // days from the epoch throws std::out_of_range.
    static std::int64_t readMicroseconds(BinaryReader& reader);
};

}  // namespace quorv
