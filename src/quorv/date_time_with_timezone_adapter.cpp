/*
 * Encodes a date as the shared milliseconds field followed by its UTC flag.
 */
#include "quorv/date_time_with_timezone_adapter.h"

#include "quorv/date_time_adapter.h"
#include "quorv/format.h"

namespace quorv {

Value DateTimeWithTimezoneAdapter::read(BinaryReader& reader) const {
    // Read in the order write() stores them; an out-of-range date throws before the flag is read.
    const std::int64_t micros = DateTimeAdapter::readMicroseconds(reader);
    return DateTime{micros, reader.readBool()};
}

void DateTimeWithTimezoneAdapter::write(BinaryWriter& writer, const Value& value) const {
    const auto& date = value.as<DateTime>();
    DateTimeAdapter::writeMilliseconds(writer, date.microsecondsSinceEpoch);
    writer.writeBool(date.isUtc);
}

}  // namespace quorv
