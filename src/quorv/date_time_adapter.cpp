/*
 * Stores a date as whole milliseconds in a binary64 and turns it back into microseconds, refusing
 * stored dates that are out of range.
 */
#include "quorv/date_time_adapter.h"

#include <stdexcept>
#include <string>

#include "quorv/format.h"
#include "quorv/numeric.h"

namespace quorv {

Value DateTimeAdapter::read(BinaryReader& reader) const {
    return DateTimeWithoutTZ{readMicroseconds(reader)};
}

void DateTimeAdapter::write(BinaryWriter& writer, const Value& value) const {
    writeMilliseconds(writer, value.as<DateTimeWithoutTZ>().microsecondsSinceEpoch);
}

void DateTimeAdapter::writeMilliseconds(BinaryWriter& writer, std::int64_t microseconds) {
    writer.writeDouble(static_cast<double>(numeric::floorMilliseconds(microseconds)));
}

std::int64_t DateTimeAdapter::readMicroseconds(BinaryReader& reader) {
    const std::int64_t ms = numeric::truncateToInt64(reader.readDouble());
    // Checked before the multiplication below: the largest accepted value, 8.64e15 ms, becomes
    // 8.64e18 microseconds, which still fits a signed 64-bit integer.
    if (ms < -format::kMaxDateMilliseconds || ms > format::kMaxDateMilliseconds) {
        throw std::out_of_range("Date out of range: " + std::to_string(ms) + " ms.");
    }
    return ms * 1000;
}

}  // namespace quorv
