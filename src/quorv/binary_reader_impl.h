#pragma once

#include <cstddef>
#include <cstdint>
#include <span>

#include "quorv/binary_reader.h"
#include "quorv/frame.h"
#include "quorv/quorv_cipher.h"
#include "quorv/type_registry.h"

namespace quorv {

// Decodes typed values and frames from a byte buffer it does not own.
//
// A box file is outside input even when its checksums match: every count is
// checked against the bytes that remain before anything is allocated, and
// nesting is capped, so a crafted file gives an error, never a crash or an
// out-of-memory.
class BinaryReaderImpl final : public BinaryReader {
public:
    BinaryReaderImpl(std::span<const std::uint8_t> buffer, const TypeRegistry& registry);

    std::size_t availableBytes() const override { return m_limit - m_position; }
    std::size_t position() const { return m_position; }

    std::uint8_t readByte() override;
    std::uint32_t readUint32() override;
    double readDouble() override;
    bool readBool() override;
    std::string readString() override;
    std::string readString(std::size_t byteCount) override;
    // QuorvError "Unsupported key type. Frame might be corrupted." for a key
    // byte other than 0 or 1.
    Key readKey() override;
    // QuorvError "Cannot read, unknown typeId: ..." for a type byte without
    // an adapter.
    Value read() override;

    // Moves the limit to n bytes past the position; resetLimit moves it back
    // to the end of the buffer.
    void limitAvailableBytes(std::size_t n);
    void resetLimit() { m_limit = m_buffer.size(); }

    // The frame at the position, or null when the bytes there are no valid
    // frame (too short, a length below 8 or past the end, a checksum that does
    // not match): that is the end of the valid data, not an error. A frame
    // whose checksum matches but that cannot be decoded throws.
    // A value that decodesLater() approves is kept as bytes in the frame,
    // in `keep`'s chunks when given.
    FramePtr readFrame(QuorvCipher* cipher, std::int64_t frameOffset,
                       KeptBytesWriter* keep = nullptr);

    // Whether the typed value at the start of `bytes` decodes without error
    // and holds only kinds that need no adapter but the store's own dates (as
    // `registry` has them): such a value can be kept as bytes and decoded
    // when first read, with the same result. False for anything else (a
    // record, a big integer, a link list, damage), which is decoded at once.
    static bool decodesLater(std::span<const std::uint8_t> bytes, const TypeRegistry& registry);
    // Decodes a value that decodesLater() approved.
    static Value decodeKept(std::span<const std::uint8_t> bytes);

private:
    void require(std::size_t n) const;
    // Throws unless `count` elements of at least `elementSize` bytes each fit
    // in what remains.
    void requireElements(std::size_t count, std::size_t elementSize) const;
    std::int64_t readInt();
    Value readTyped(std::uint8_t type);
    Value readList();
    Value readMap();
    Value readLinkList();
    Value readRegistered(std::uint8_t type);

    std::span<const std::uint8_t> m_buffer;
    const TypeRegistry& m_registry;
    std::size_t m_limit;
    std::size_t m_position = 0;
    int m_depth = 0;
};

}  // namespace quorv
