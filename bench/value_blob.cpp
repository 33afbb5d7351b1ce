/*
 * Encodes one value to a byte string and decodes it back with the store's binary writer and
 * reader, both given the caller's type registry.
 */
#include "value_blob.h"

#include "quorv/binary_reader_impl.h"
#include "quorv/binary_writer_impl.h"

namespace bench {

std::string encodeValue(const quorv::TypeRegistry& registry, const quorv::Value& value) {
    quorv::BinaryWriterImpl writer(registry);
    writer.write(value);
    const auto bytes = writer.toBytes();
    // Built with an explicit length, so zero bytes within the encoding are kept.
    return {reinterpret_cast<const char*>(bytes.data()), bytes.size()};
}

quorv::Value decodeValue(const quorv::TypeRegistry& registry, std::span<const std::uint8_t> bytes) {
    quorv::BinaryReaderImpl reader(bytes, registry);
    return reader.read();
}

}  // namespace bench
