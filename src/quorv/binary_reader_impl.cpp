/*
 * Turns the bytes of a box into frames and typed values. readFrame checks a frame's length and
 * checksum, narrows the limit to its key and value, and then either keeps the value as bytes or
 * decodes it at once through read. KeptValueCheck makes that choice by walking the bytes without
 * building anything, and KeptValueDecoder later builds the value from approved bytes. The three
 * walks must agree on each payload layout, so a change to one has to be made in the others too.
 * Position, limit and nesting depth are shared by the nested reads of one reader.
 */
#include "quorv/binary_reader_impl.h"

#include <bit>
#include <cmath>
#include <string_view>
#include <typeinfo>
#include <stdexcept>
#include <vector>

#include "quorv/crc32.h"
#include "quorv/date_time_adapter.h"
#include "quorv/date_time_with_timezone_adapter.h"
#include "quorv/format.h"
#include "quorv/nesting_guard.h"
#include "quorv/numeric.h"
#include "quorv/quorv_error.h"
#include "quorv/utf8.h"

namespace quorv {

namespace {

constexpr const char* kNotEnoughBytes = "Not enough bytes available.";

// The lowest byte comes first, so 01 02 00 00 loads as 1 + 2 * 256 = 513. Each byte is widened to
// unsigned before its shift, since a promoted int shifted by 24 could reach the sign bit.
std::uint32_t loadUint32(const std::uint8_t* at) {
    return static_cast<std::uint32_t>(at[0]) | static_cast<std::uint32_t>(at[1]) << 8 |
           static_cast<std::uint32_t>(at[2]) << 16 | static_cast<std::uint32_t>(at[3]) << 24;
}

double loadBinary64(const std::uint8_t* at) {
    std::uint64_t bits = 0;
    // Starting at the last byte moves it to the top eight bits: 00 00 00 00 00 00 F0 3F ends as
    // 0x3FF0000000000000, which is 1.0.
    for (int i = 7; i >= 0; --i) {
        bits = bits << 8 | at[i];
    }
    return std::bit_cast<double>(bits);
}

// Walks a typed value as BinaryReaderImpl::read would, allocating nothing;
// every check that can make read() throw is made here too. Answers false at
// the first doubt.
class KeptValueCheck {
public:
    // Good for one walk: after a false answer the offset and the depth stay where the walk
    // stopped.
    KeptValueCheck(std::span<const std::uint8_t> bytes, const TypeRegistry& registry)
        : m_bytes(bytes), m_registry(registry) {}

    bool value() {
        std::uint8_t type = 0;
        return byte(type) && typed(type);
    }

private:
    std::size_t left() const { return m_bytes.size() - m_at; }
    bool skip(std::size_t n) {
        // Comparing n with what is left, instead of adding it to m_at first, cannot overflow even
        // for a count near 4294967295.
        if (left() < n) {
            return false;
        }
        m_at += n;
        return true;
    }
    bool byte(std::uint8_t& out) {
        if (left() < 1) {
            return false;
        }
        out = m_bytes[m_at++];
        return true;
    }
    bool count(std::uint32_t& out) {
        if (left() < 4) {
            return false;
        }
        out = loadUint32(&m_bytes[m_at]);
        m_at += 4;
        return true;
    }
    // A binary64 that converts to an integer: finite.
    bool finite(double* out = nullptr) {
        if (left() < 8) {
            return false;
        }
        const double value = loadBinary64(&m_bytes[m_at]);
        m_at += 8;
        if (out) {
            *out = value;
        }
        // NaN and the infinities have no integer to truncate to, so an integer or a date holding
        // one is turned down and goes to read() instead.
        return std::isfinite(value);
    }
    bool text() {
        std::uint32_t n = 0;
        if (!count(n) || left() < n) {
            return false;
        }
        const std::string_view bytes(reinterpret_cast<const char*>(&m_bytes[m_at]), n);
        m_at += n;
        return !utf8::firstMalformedOffset(bytes).has_value();
    }
    bool elements(std::uint32_t& n, std::size_t elementSize) {
        // Dividing avoids a product that could overflow: with 20 bytes left and 8 per element, at
        // most 20 / 8 = 2 elements pass. A huge count therefore fails before its loop starts.
        return count(n) && n <= left() / elementSize;
    }
    // One more level of nesting, refused where NestingGuard would throw.
    bool deeper() { return m_depth++ < format::kMaxNestingDepth; }

    // Consumes the payload that follows a type byte, recursing through value() for lists and maps.
    // An approved case has to consume exactly the bytes KeptValueDecoder::typed takes, or the
    // elements after it would be decoded from the wrong offset.
    bool typed(std::uint8_t type) {
        std::uint32_t n = 0;
        switch (type) {
            case format::kTypeNull:
                return true;
            case format::kTypeInt:
                return finite();
            case format::kTypeDouble:
                // Unlike an integer, a double may be NaN or infinite, so its eight bytes only have
                // to be there.
                return skip(8);
            case format::kTypeBool:
                return skip(1);
            case format::kTypeString:
                return text();
            case format::kTypeBytes:
                return count(n) && skip(n);
            case format::kTypeIntList:
                if (!elements(n, 8)) {
                    return false;
                }
                for (std::uint32_t i = 0; i < n; ++i) {
                    if (!finite()) {
                        return false;
                    }
                }
                return true;
            case format::kTypeDoubleList:
                return elements(n, 8) && skip(std::size_t{n} * 8);
            case format::kTypeBoolList:
                return elements(n, 1) && skip(n);
            case format::kTypeStringList:
                // A text takes at least the four bytes of its own count, which bounds n before the
                // lengths of the texts are known.
                if (!elements(n, 4)) {
                    return false;
                }
                for (std::uint32_t i = 0; i < n; ++i) {
                    if (!text()) {
                        return false;
                    }
                }
                return true;
            case format::kTypeList:
                if (!deeper() || !elements(n, 1)) {
                    return false;
                }
                for (std::uint32_t i = 0; i < n; ++i) {
                    if (!value()) {
                        return false;
                    }
                }
                // Only success restores the depth; a false answer ends the whole walk, so the
                // level left behind is not used again.
                --m_depth;
                return true;
            case format::kTypeMap:
                if (!deeper() || !elements(n, 2)) {
                    return false;
                }
                for (std::uint32_t i = 0; i < n; ++i) {
                    if (!value() || !value()) {
                        return false;
                    }
                }
                --m_depth;
                return true;
            case format::kTypeDateTimeWithoutTz:
            case format::kTypeDateTime:
                return date(type);
            default:
                return false;  // link lists, big integers, records
        }
    }

    // The store's own date adapters only: another one registered in their
    // place may read differently.
    bool date(std::uint8_t type) {
        const ResolvedAdapter* resolved = m_registry.findAdapterForTypeId(type);
        // The extra level matches the one readRegistered takes around an adapter, so a date inside
        // format::kMaxNestingDepth nested lists is refused here too.
        if (!resolved || !deeper()) {
            return false;
        }
        const TypeAdapter& adapter = *resolved->adapter;
        // typeid compares the exact dynamic type, so a class derived from one of the store's
        // adapters does not count as that adapter.
        const bool own = type == format::kTypeDateTime
                             ? typeid(adapter) == typeid(DateTimeWithTimezoneAdapter)
                             : typeid(adapter) == typeid(DateTimeAdapter);
        double ms = 0;
        if (!own || !finite(&ms)) {
            return false;
        }
        // As DateTimeAdapter::readMicroseconds: truncated, then in range.
        const std::int64_t whole = numeric::truncateToInt64(ms);
        // The decoder multiplies by 1000 with no range check of its own, so the range has to be
        // settled here.
        if (whole < -format::kMaxDateMilliseconds || whole > format::kMaxDateMilliseconds) {
            return false;
        }
        --m_depth;
        return type == format::kTypeDateTime ? skip(1) : true;
    }

    std::span<const std::uint8_t> m_bytes;
    const TypeRegistry& m_registry;
    std::size_t m_at = 0;
    int m_depth = 0;
};

// Decodes a value KeptValueCheck approved: no adapter lookups, no virtual
// reads, no text checks; the same values read() gives. Each value is built in
// its place (a map's entries, a list's elements), not returned and moved
// there. The bounds are still kept, for the price of a comparison.
class KeptValueDecoder {
public:
    // Holds only pointers into the bytes, which must stay alive until into() returns.
    explicit KeptValueDecoder(std::span<const std::uint8_t> bytes)
        : m_at(bytes.data()), m_end(bytes.data() + bytes.size()) {}

    // `out` is null.
    void into(Value& out) { typed(byte(), out); }

private:
    // Hands out the next n bytes and moves past them. The reads below go through it, so this one
    // comparison bounds them.
    const std::uint8_t* take(std::size_t n) {
        if (static_cast<std::size_t>(m_end - m_at) < n) {
            throw std::out_of_range(kNotEnoughBytes);
        }
        const std::uint8_t* at = m_at;
        m_at += n;
        return at;
    }
    std::uint8_t byte() { return *take(1); }
    std::uint32_t count() { return loadUint32(take(4)); }
    double binary64() { return loadBinary64(take(8)); }
    std::int64_t integer() { return numeric::truncateToInt64(binary64()); }
    // The view points into the source bytes; the text cases copy it by constructing a std::string
    // from it.
    std::string_view text() {
        const std::uint32_t n = count();
        return {reinterpret_cast<const char*>(take(n)), n};
    }
    template <class List, class Read>
    void listOf(Value& out, Read read) {
        // The count was bounded by the check, so reserve cannot be led into a huge allocation. The
        // list is placed in `out` first and filled there.
        const std::uint32_t n = count();
        List& list = out.emplace<List>();
        list.reserve(n);
        for (std::uint32_t i = 0; i < n; ++i) {
            list.emplace_back(read());
        }
    }

    void typed(std::uint8_t type, Value& out) {
        switch (type) {
            // Leaving `out` untouched is right only because it is null on entry, which also holds
            // for the fresh elements and entries made below.
            case format::kTypeNull:
                return;
            case format::kTypeInt:
                out.emplace<std::int64_t>(integer());
                return;
            case format::kTypeDouble:
                out.emplace<double>(binary64());
                return;
            case format::kTypeBool:
                out.emplace<bool>(byte() != 0);
                return;
            case format::kTypeString:
                out.emplace<std::string>(text());
                return;
            case format::kTypeBytes: {
                const std::uint32_t n = count();
                const std::uint8_t* first = take(n);
                out.emplace<Bytes>(first, first + n);
                return;
            }
            case format::kTypeIntList:
                listOf<IntList>(out, [this] { return integer(); });
                return;
            case format::kTypeDoubleList:
                listOf<DoubleList>(out, [this] { return binary64(); });
                return;
            case format::kTypeBoolList: {
                BoolList list(count());
                for (std::size_t i = 0; i < list.size(); ++i) {
                    list[i] = byte() != 0;
                }
                out = Value(std::move(list));
                return;
            }
            case format::kTypeStringList:
                listOf<StringList>(out, [this] { return text(); });
                return;
            case format::kTypeList:
                // Makes count() null elements and fills them in stored order. The recursion
                // carries no depth counter, because the check has already refused deeper nesting.
                for (Value& element : out.emplace<ValueList>(count())) {
                    into(element);
                }
                return;
            case format::kTypeMap:
                for (MapEntry& entry : out.emplace<ValueMap>(count())) {
                    into(entry.key);
                    into(entry.value);
                }
                return;
            case format::kTypeDateTimeWithoutTz:
                // Stored milliseconds become microseconds after the fraction is cut: 1500.7 gives
                // 1500 and then 1500000.
                out.emplace<DateTimeWithoutTZ>(DateTimeWithoutTZ{integer() * 1000});
                return;
            case format::kTypeDateTime: {
                const std::int64_t micros = integer() * 1000;
                out.emplace<DateTime>(DateTime{micros, byte() != 0});
                return;
            }
            default:
                throw QuorvError("A kept value holds type " + std::to_string(type) + ".");
        }
    }

    const std::uint8_t* m_at;
    const std::uint8_t* m_end;
};

}  // namespace

// Looks only at the first value in `bytes`. Whatever follows it does not change the answer, just
// as read() would leave it unread.
bool BinaryReaderImpl::decodesLater(std::span<const std::uint8_t> bytes,
                                    const TypeRegistry& registry) {
    return KeptValueCheck(bytes, registry).value();
}

Value BinaryReaderImpl::decodeKept(std::span<const std::uint8_t> bytes) {
    // Kept values hold no kind that needs more than the store's own adapters.
    Value value;
    KeptValueDecoder(bytes).into(value);
    return value;
}

// The buffer and the registry are referred to, not copied, so both must outlive the reader.
BinaryReaderImpl::BinaryReaderImpl(std::span<const std::uint8_t> buffer,
                                   const TypeRegistry& registry)
    : m_buffer(buffer), m_registry(registry), m_limit(buffer.size()) {}

// Tests without moving, so a fixed-size read that throws here leaves the position at the start of
// its field.
void BinaryReaderImpl::require(std::size_t n) const {
    if (availableBytes() < n) {
        throw std::out_of_range(kNotEnoughBytes);
    }
}

// A count of 4294967295 integers with 20 bytes left is compared with 20 / 8 = 2 and throws before
// some 32 GiB would be allocated.
void BinaryReaderImpl::requireElements(std::size_t count, std::size_t elementSize) const {
    if (count > availableBytes() / elementSize) {
        throw std::out_of_range(kNotEnoughBytes);
    }
}

void BinaryReaderImpl::limitAvailableBytes(std::size_t n) {
    // Tested against the current limit, so this call never moves the limit outward; only
    // resetLimit does.
    require(n);
    m_limit = m_position + n;
}

std::uint8_t BinaryReaderImpl::readByte() {
    require(1);
    return m_buffer[m_position++];
}

std::uint32_t BinaryReaderImpl::readUint32() {
    require(4);
    const std::uint32_t value = loadUint32(&m_buffer[m_position]);
    m_position += 4;
    return value;
}

double BinaryReaderImpl::readDouble() {
    require(8);
    const double value = loadBinary64(&m_buffer[m_position]);
    m_position += 8;
    return value;
}

bool BinaryReaderImpl::readBool() {
    return readByte() != 0;
}

// Integers are stored as binary64, so beyond 2^53 they may come back rounded: 9007199254740993 is
// read as 9007199254740992.
std::int64_t BinaryReaderImpl::readInt() {
    return numeric::truncateToInt64(readDouble());
}

std::string BinaryReaderImpl::readString() {
    return readString(readUint32());
}

std::string BinaryReaderImpl::readString(std::size_t byteCount) {
    require(byteCount);
    std::string text(reinterpret_cast<const char*>(m_buffer.data() + m_position), byteCount);
    // The position moves only after this check, so a throw leaves it at the first byte of the
    // text.
    utf8::requireValid(text);
    m_position += byteCount;
    return text;
}

Key BinaryReaderImpl::readKey() {
    const std::uint8_t type = readByte();
    if (type == format::kIntKey) {
        // The four bytes are unsigned and widened to 64 bits, so a stored integer key lies in 0 to
        // 4294967295 and is never negative.
        return Key(static_cast<std::int64_t>(readUint32()));
    }
    if (type == format::kStringKey) {
        // A key's text has a one-byte length and so at most 255 bytes, unlike the four-byte count
        // that readString() expects.
        return Key(readString(readByte()));
    }
    throw QuorvError("Unsupported key type. Frame might be corrupted.");
}

Value BinaryReaderImpl::read() {
    return readTyped(readByte());
}

// The registry is asked only in the default case, so an adapter registered under one of the type
// bytes listed here would not be used for reading.
Value BinaryReaderImpl::readTyped(std::uint8_t type) {
    switch (type) {
        case format::kTypeNull:
            return Value();
        case format::kTypeInt:
            return Value(readInt());
        case format::kTypeDouble:
            return Value(readDouble());
        case format::kTypeBool:
            return Value(readBool());
        case format::kTypeString:
            return Value(readString());
        case format::kTypeBytes: {
            const std::uint32_t count = readUint32();
            require(count);
            const auto* first = m_buffer.data() + m_position;
            m_position += count;
            return Value(Bytes(first, first + count));
        }
        case format::kTypeIntList: {
            const std::uint32_t count = readUint32();
            requireElements(count, 8);
            IntList list(count);
            for (auto& element : list) {
                element = readInt();
            }
            return Value(std::move(list));
        }
        case format::kTypeDoubleList: {
            const std::uint32_t count = readUint32();
            requireElements(count, 8);
            DoubleList list(count);
            for (auto& element : list) {
                element = readDouble();
            }
            return Value(std::move(list));
        }
        case format::kTypeBoolList: {
            const std::uint32_t count = readUint32();
            requireElements(count, 1);
            BoolList list(count);
            for (std::size_t i = 0; i < count; ++i) {
                list[i] = readBool();
            }
            return Value(std::move(list));
        }
        case format::kTypeStringList: {
            const std::uint32_t count = readUint32();
            requireElements(count, 4);
            StringList list;
            list.reserve(count);
            for (std::uint32_t i = 0; i < count; ++i) {
                list.push_back(readString());
            }
            return Value(std::move(list));
        }
        case format::kTypeList:
            return readList();
        case format::kTypeMap:
            return readMap();
        case format::kTypeLinkList:
            return readLinkList();
        default:
            return readRegistered(type);
    }
}

Value BinaryReaderImpl::readList() {
    // m_depth is shared by lists, maps and adapters: a map in a list in a record counts as three
    // levels.
    const NestingGuard depth(m_depth, "Stored values nest too deeply.");
    const std::uint32_t count = readUint32();
    requireElements(count, 1);  // every element has at least its type byte
    ValueList list;
    list.reserve(count);
    for (std::uint32_t i = 0; i < count; ++i) {
        list.push_back(read());
    }
    return Value(std::move(list));
}

Value BinaryReaderImpl::readMap() {
    const NestingGuard depth(m_depth, "Stored values nest too deeply.");
    const std::uint32_t count = readUint32();
    requireElements(count, 2);  // a key and a value, each at least a type byte
    ValueMap map;
    map.reserve(count);
    for (std::uint32_t i = 0; i < count; ++i) {
        // The key's bytes come before the value's, so the two reads stay in this order. Entries
        // are appended as stored without a search for equal keys, so a repeated key gives a second
        // entry.
        Value key = read();
        Value value = read();
        map.push_back({std::move(key), std::move(value)});
    }
    return Value(std::move(map));
}

Value BinaryReaderImpl::readLinkList() {
    const std::uint32_t count = readUint32();
    const std::uint8_t nameLength = readByte();
    require(nameLength);
    QuorvList list;
    // One byte per character (Latin-1), kept as UTF-8.
    for (std::size_t i = 0; i < nameLength; ++i) {
        const std::uint8_t c = m_buffer[m_position++];
        // Bytes below 0x80 are the same in UTF-8; the others become two bytes. 0xE9 has the top
        // bits 3 and the low six bits 0x29, which gives 0xC3 0xA9.
        if (c < 0x80) {
            list.boxName.push_back(static_cast<char>(c));
        } else {
            list.boxName.push_back(static_cast<char>(0xC0 | (c >> 6)));
            list.boxName.push_back(static_cast<char>(0x80 | (c & 0x3F)));
        }
    }
    // Tested only after the name has been consumed, so that the name's bytes are not counted as
    // room for keys.
    requireElements(count, 2);  // the shortest key, an empty text, is 2 bytes
    list.keys.reserve(count);
    for (std::uint32_t i = 0; i < count; ++i) {
        list.keys.push_back(readKey());
    }
    return Value(std::move(list));
}

Value BinaryReaderImpl::readRegistered(std::uint8_t type) {
    const ResolvedAdapter* resolved = m_registry.findAdapterForTypeId(type);
    if (!resolved) {
        throw UnknownTypeError("Cannot read, unknown typeId: " + std::to_string(type) +
                               ". Did you forget to register an adapter?");
    }
    const NestingGuard depth(m_depth, "Stored values nest too deeply.");
    // The adapter reads from this same reader, so its fields are held to the same limit and its
    // nested values to the same depth.
    return resolved->adapter->read(*this);
}

// A frame is a length, a key, a value or nothing, and a checksum, and the length counts all of
// them. An integer key with a null value takes 4 + 5 + 1 + 4 = 14 bytes. If it starts at position
// 100, its limit is 110, where the checksum lies, and the next frame starts at 114.
FramePtr BinaryReaderImpl::readFrame(QuorvCipher* cipher, std::int64_t frameOffset,
                                     KeptBytesWriter* keep) {
    const std::size_t frameStart = m_position;
    if (availableBytes() < format::kLengthFieldSize) {
        return nullptr;
    }
    const std::uint32_t length = readUint32();
    // The minimum has to be tested first: with a length of 0 the subtraction would wrap to a huge
    // number.
    if (length < format::kMinFrameLength || availableBytes() < length - format::kLengthFieldSize) {
        return nullptr;
    }
    const std::size_t checksumAt = frameStart + length - format::kChecksumSize;
    const std::uint32_t stored = loadUint32(&m_buffer[checksumAt]);
    // Covers the length field, the key and the value as stored, still encrypted if there is a
    // cipher, so nothing is decrypted or decoded before it matches. The keyCrc must be the one the
    // frame was written with.
    const std::uint32_t computed = Crc32::compute(
        m_buffer.subspan(frameStart, checksumAt - frameStart), cipher ? cipher->keyCrc() : 0);
    if (stored != computed) {
        return nullptr;
    }

    // From here on the bytes are what a writer wrote (or a forgery that
    // matched the checksum): decoding failures are errors.
    limitAvailableBytes(length - format::kMinFrameLength);
    FramePtr frame = keep ? keep->frame(readKey()) : Frame::put(readKey(), Value());
    // No bytes after the key mark a deletion. A stored null still has its type byte, so the two
    // cannot be confused.
    if (availableBytes() == 0) {
        frame->deleted = true;
    } else if (!cipher) {
        const auto region = m_buffer.subspan(m_position, availableBytes());
        // The region runs to the limit and may include bytes the value does not use. The position
        // need not move here, because the end of the frame is reached from the limit.
        if (decodesLater(region, m_registry)) {
            frame->value = FrameValue::kept(keep, region);
        } else {
            frame->value = read();
        }
    } else {
        const auto sealed = m_buffer.subspan(m_position, availableBytes());
        std::vector<std::uint8_t> own;
        std::vector<std::uint8_t>& plaintext = keep ? keep->plainBuffer() : own;
        // The buffer only grows, so one shared through `keep` can be longer than this frame needs
        // and hold bytes of an earlier one; only the first plainLength bytes belong to this value.
        if (plaintext.size() < sealed.size()) {
            plaintext.resize(sealed.size());
        }
        const std::size_t plainLength = cipher->decrypt(sealed, plaintext.data());
        m_position += sealed.size();
        const auto plain = std::span<const std::uint8_t>(plaintext).first(plainLength);
        if (decodesLater(plain, m_registry)) {
            frame->value = FrameValue::kept(keep, plain);
        } else {
            // The decrypted value does not lie in m_buffer, so it needs a reader of its own with
            // its own position and limit.
            BinaryReaderImpl plainReader(plain, m_registry);
            frame->value = plainReader.read();
        }
    }
    frame->length = length;
    frame->offset = frameOffset;

    // Bytes of the value region that the value did not use are skipped.
    m_position = m_limit;
    // Must follow the jump to m_limit: the other way round, the position would land at the end of
    // the buffer and skip the frames in between.
    resetLimit();
    m_position += format::kChecksumSize;
    return frame;
}

}  // namespace quorv
