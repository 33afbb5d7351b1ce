/*
 * Stores a big integer as one length byte followed by its decimal text, so "-12" becomes the byte
 * 3 and three characters, and reading parses exactly that many bytes again.
 */
#include "quorv/big_int_adapter.h"

#include "quorv/format.h"
#include "quorv/quorv_error.h"

namespace quorv {

Value BigIntAdapter::read(BinaryReader& reader) const {
    const std::uint8_t length = reader.readByte();
    return BigInt::parse(reader.readString(length));
}

void BigIntAdapter::write(BinaryWriter& writer, const Value& value) const {
    const std::string& text = value.as<BigInt>().toString();
    if (text.size() > format::kMaxBigIntDigits) {
        throw QuorvError("A big integer can have at most 255 characters, got " +
                         std::to_string(text.size()) + ".");
    }
    // The size check above keeps this cast from wrapping.
    writer.writeByte(static_cast<std::uint8_t>(text.size()));
    writer.writeStringBytes(text);
}

}  // namespace quorv
