/*
 * Encodes typed values and frames into one growing byte buffer, in the layout BinaryReaderImpl
 * reads. write puts down a type byte and a payload, calling itself for list elements and map
 * entries; dates, big integers and records go to a registered adapter, which writes back through
 * the same writer. writeFrame wraps a key and a value in a length and a checksum, filled in that
 * order because the checksum covers the length. Growing replaces the array, so a place that must
 * survive other writes is held as an offset, not a pointer.
 */
#include "quorv/binary_writer_impl.h"

#include <bit>
#include <cstring>
#include <limits>
#include <string>
#include <utility>

#include "quorv/crc32.h"
#include "quorv/format.h"
#include "quorv/nesting_guard.h"
#include "quorv/quorv_error.h"
#include "quorv/utf8.h"

namespace quorv {

namespace {

// The string is static because only a pointer to its characters is returned; it is built once, on
// first use.
const char* tooDeep() {
    static const std::string message =
        "Values cannot nest deeper than " + std::to_string(format::kMaxNestingDepth) + " levels.";
    return message.c_str();
}

// Lowest byte first, the inverse of the reader's loadUint32: 513 is stored as 01 02 00 00.
void storeUint32(std::uint8_t* at, std::uint32_t value) {
    for (int i = 0; i < 4; ++i) {
        at[i] = static_cast<std::uint8_t>(value >> (8 * i));
    }
}

}  // namespace

BinaryWriterImpl::BinaryWriterImpl(const TypeRegistry& registry, Buffer reused)
    : m_registry(registry), m_buffer(std::move(reused)) {
    // A buffer handed in is used again if it is large enough. A new one is not zeroed, so only the
    // bytes before m_position mean anything.
    if (m_buffer.capacity < kInitialCapacity) {
        m_buffer = {std::make_unique_for_overwrite<std::uint8_t[]>(kInitialCapacity),
                    kInitialCapacity};
    }
}

BinaryWriterImpl::Buffer BinaryWriterImpl::release() {
    m_position = 0;
    // The caller becomes the owner; the writer is left with an empty buffer, its pointer and
    // capacity reset together.
    return std::exchange(m_buffer, {});
}

void BinaryWriterImpl::grow(std::size_t n) {
    // The smallest power of two of at least twice the used part plus n; only
    // the used part is copied, nothing is zeroed.
    const std::size_t capacity = std::bit_ceil(2 * m_position + n);
    // With 100 bytes used and 8 more needed, bit_ceil(208) gives 256. Doubling the used part keeps
    // many small writes from copying the buffer each time.
    auto larger = std::make_unique_for_overwrite<std::uint8_t[]>(capacity);
    if (m_position > 0) {
        std::memcpy(larger.get(), m_buffer.bytes.get(), m_position);
    }
    m_buffer = {std::move(larger), capacity};
}

void BinaryWriterImpl::writeByte(std::uint8_t byte) {
    // Room is made before at() is taken, here and in the other writes: growing moves the bytes,
    // and an earlier pointer would dangle.
    ensureFree(1);
    *at() = byte;
    ++m_position;
}

void BinaryWriterImpl::writeUint32(std::uint32_t value) {
    ensureFree(4);
    storeUint32(at(), value);
    m_position += 4;
}

void BinaryWriterImpl::writeDouble(double value) {
    ensureFree(8);
    const auto bits = std::bit_cast<std::uint64_t>(value);
    std::uint8_t* out = at();
    for (int i = 0; i < 8; ++i) {
        out[i] = static_cast<std::uint8_t>(bits >> (8 * i));
    }
    m_position += 8;
}

void BinaryWriterImpl::writeBool(bool value) {
    writeByte(value ? 1 : 0);
}

void BinaryWriterImpl::writeCount(std::size_t count) {
    // Without this test the cast would wrap, and 4294967296 elements would be stored as a count of
    // 0.
    if (count > std::numeric_limits<std::uint32_t>::max()) {
        throw QuorvError("Cannot write more than 4294967295 elements or bytes.");
    }
    writeUint32(static_cast<std::uint32_t>(count));
}

void BinaryWriterImpl::writeRaw(const void* data, std::size_t n) {
    if (n == 0) {
        return;  // an empty vector's data() may be null: no memcpy at all
    }
    ensureFree(n);
    std::memcpy(at(), data, n);
    m_position += n;
}

void BinaryWriterImpl::writeStringBytes(std::string_view text) {
    writeRaw(text.data(), text.size());
}

// "abc" takes 7 bytes: 03 00 00 00 and the three letters. The text is not checked here; text
// values come through writeUtf8, which does that first.
void BinaryWriterImpl::writeString(std::string_view text) {
    if (text.size() > std::numeric_limits<std::uint32_t>::max()) {
        writeCount(text.size());  // throws
    }
    // The count and the bytes in one reservation: most texts are short.
    ensureFree(4 + text.size());
    storeUint32(at(), static_cast<std::uint32_t>(text.size()));
    if (!text.empty()) {
        std::memcpy(at() + 4, text.data(), text.size());
    }
    m_position += 4 + text.size();
}

void BinaryWriterImpl::writeUtf8(std::string_view text) {
    // Malformed text would be written but could never be read back.
    if (utf8::firstMalformedOffset(text)) {
        throw QuorvError("Strings need to be valid UTF-8.");
    }
    writeString(text);
}

void BinaryWriterImpl::writeKey(const Key& key) {
    // Comes before the first byte is written, and the casts below depend on it: a text of 256
    // bytes would get the length byte 0.
    key.validate();
    if (key.isString()) {
        writeByte(format::kStringKey);
        writeByte(static_cast<std::uint8_t>(key.asString().size()));
        writeStringBytes(key.asString());
    } else {
        writeByte(format::kIntKey);
        writeUint32(static_cast<std::uint32_t>(key.asInt()));
    }
}

void BinaryWriterImpl::writeLinkList(const QuorvList& list) {
    // The name is one byte per character: only Latin-1 fits.
    std::string latin1;
    for (std::size_t i = 0; i < list.boxName.size(); ++i) {
        const auto lead = static_cast<unsigned char>(list.boxName[i]);
        if (lead < 0x80) {
            latin1.push_back(static_cast<char>(lead));
        } else if ((lead == 0xC2 || lead == 0xC3) && i + 1 < list.boxName.size()) {
            // In UTF-8 the characters 0x80 to 0xFF start with C2 or C3, whose low two bits are the
            // character's top two. C3 A9 gives 3 << 6 | 0x29 = 0xE9.
            const auto next = static_cast<unsigned char>(list.boxName[++i]);
            latin1.push_back(static_cast<char>(((lead & 0x03) << 6) | (next & 0x3F)));
        } else {
            throw QuorvError("The box name of a link list can only hold Latin-1 characters.");
        }
    }
    // Measured after the conversion, in characters: 255 accented letters fit although they take
    // 510 bytes in UTF-8.
    if (latin1.size() > format::kMaxLinkBoxNameLength) {
        throw QuorvError("The box name of a link list can have at most 255 characters.");
    }
    // A separate pass, so that a bad key is refused before the count and the name are written.
    for (const Key& key : list.keys) {
        key.validate();
    }
    writeCount(list.keys.size());
    writeByte(static_cast<std::uint8_t>(latin1.size()));
    writeStringBytes(latin1);
    for (const Key& key : list.keys) {
        writeKey(key);
    }
}

void BinaryWriterImpl::writeRegistered(const Value& value) {
    const ResolvedAdapter* resolved = m_registry.findAdapterForValue(value);
    if (!resolved) {
        throw QuorvError("Cannot write, unknown type: " + value.typeName() +
                         ". Did you forget to register an adapter?");
    }
    // The type byte is written here, so an adapter writes only its payload; readRegistered finds
    // the adapter again by this byte.
    writeByte(static_cast<std::uint8_t>(resolved->typeNumber));
    resolved->adapter->write(*this, value);
}

void BinaryWriterImpl::write(const Value& value) {
    using Kind = Value::Kind;
    switch (value.kind()) {
        case Kind::Null:
            writeByte(format::kTypeNull);
            return;
        case Kind::Integer:
            writeByte(format::kTypeInt);
            // Exact up to 2^53 in magnitude; larger integers may be rounded. The elements of an
            // integer list are written the same way.
            writeDouble(static_cast<double>(value.as<std::int64_t>()));
            return;
        case Kind::Real:
            writeByte(format::kTypeDouble);
            writeDouble(value.as<double>());
            return;
        case Kind::Boolean:
            writeByte(format::kTypeBool);
            writeBool(value.as<bool>());
            return;
        case Kind::Text:
            writeByte(format::kTypeString);
            writeUtf8(value.as<std::string>());
            return;
        case Kind::LinkList:
            writeByte(format::kTypeLinkList);
            writeLinkList(value.as<QuorvList>());
            return;
        case Kind::ByteArray: {
            const auto& bytes = value.as<Bytes>();
            writeByte(format::kTypeBytes);
            writeCount(bytes.size());
            writeRaw(bytes.data(), bytes.size());
            return;
        }
        case Kind::IntegerList:
            writeByte(format::kTypeIntList);
            writeCount(value.as<IntList>().size());
            for (const std::int64_t element : value.as<IntList>()) {
                writeDouble(static_cast<double>(element));
            }
            return;
        case Kind::RealList:
            writeByte(format::kTypeDoubleList);
            writeCount(value.as<DoubleList>().size());
            for (const double element : value.as<DoubleList>()) {
                writeDouble(element);
            }
            return;
        case Kind::BooleanList:
            writeByte(format::kTypeBoolList);
            writeCount(value.as<BoolList>().size());
            for (const bool element : value.as<BoolList>()) {
                writeBool(element);
            }
            return;
        case Kind::TextList:
            writeByte(format::kTypeStringList);
            writeCount(value.as<StringList>().size());
            for (const std::string& element : value.as<StringList>()) {
                writeUtf8(element);
            }
            return;
        case Kind::GeneralList: {
            // Taken before the type byte, and on the same m_depth as maps and adapters, so a value
            // the reader would refuse as too deep is not written.
            const NestingGuard depth(m_depth, tooDeep());
            writeByte(format::kTypeList);
            writeCount(value.as<ValueList>().size());
            for (const Value& element : value.as<ValueList>()) {
                write(element);
            }
            return;
        }
        case Kind::Map: {
            const NestingGuard depth(m_depth, tooDeep());
            writeByte(format::kTypeMap);
            writeCount(value.as<ValueMap>().size());
            for (const MapEntry& entry : value.as<ValueMap>()) {
                write(entry.key);
                write(entry.value);
            }
            return;
        }
        case Kind::Date:
        case Kind::LegacyDate:
        case Kind::BigInteger:
        case Kind::Record: {
            // An adapter's fields come back through write(), so they count as one level deeper, as
            // they do in readRegistered.
            const NestingGuard depth(m_depth, tooDeep());
            writeRegistered(value);
            return;
        }
    }
}

std::uint32_t BinaryWriterImpl::writeFrame(const Frame& frame, QuorvCipher* cipher) {
    // An offset, because the writes below may replace the array.
    const std::size_t start = m_position;
    ensureFree(format::kLengthFieldSize);
    m_position += format::kLengthFieldSize;  // the length goes here at the end

    writeKey(frame.key);
    // A deleted frame ends after its key, which is how readFrame recognizes it: with an integer
    // key it has 4 + 5 + 4 = 13 bytes.
    if (!frame.deleted) {
        if (!cipher) {
            write(frame.value.decoded());
        } else {
            // Encryption needs the whole plaintext first, so the value goes to a second writer,
            // which borrows the array in m_plain to save an allocation per frame.
            BinaryWriterImpl plain(m_registry, std::move(m_plain));
            plain.write(frame.value.decoded());
            const auto plaintext = plain.toBytes();
            // Encrypted straight into this buffer after the key: no extra copy.
            ensureFree(cipher->maxEncryptedSize(plaintext.size()));
            // Room was made for the largest possible result, but the position moves only by the
            // size encrypt returns.
            m_position += cipher->encrypt(plaintext, at());
            // Taken back only now, since encrypt still had to read the plaintext.
            m_plain = plain.release();
        }
    }

    // Includes the checksum, which is not written yet. If the frame is too large, the position
    // returns to `start`, which drops it and keeps what was written before it.
    const std::size_t length = m_position - start + format::kChecksumSize;
    if (length > std::numeric_limits<std::uint32_t>::max()) {
        m_position = start;
        throw QuorvError("A frame cannot be larger than 4294967295 bytes.");
    }
    storeUint32(m_buffer.bytes.get() + start, static_cast<std::uint32_t>(length));
    // Runs over the length just stored and everything up to the position, but not over the
    // checksum itself, matching the range readFrame verifies.
    const std::uint32_t crc = Crc32::compute(
        std::span<const std::uint8_t>(m_buffer.bytes.get() + start, m_position - start),
        cipher ? cipher->keyCrc() : 0);
    writeUint32(crc);
    return static_cast<std::uint32_t>(length);
}

}  // namespace quorv
