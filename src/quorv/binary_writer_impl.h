#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>
#include <utility>

#include "quorv/binary_writer.h"
#include "quorv/frame.h"
#include "quorv/quorv_cipher.h"
#include "quorv/type_registry.h"

namespace quorv {

// The bytes behind a writer, handed from one writer to the next so that a
// batch does not allocate (or zero) its buffer again.
// A moved-from buffer is empty.
struct WriterBuffer {
    WriterBuffer() = default;
    WriterBuffer(std::unique_ptr<std::uint8_t[]> b, std::size_t c)
        : bytes(std::move(b)), capacity(c) {}
    WriterBuffer(WriterBuffer&& other) noexcept
        : bytes(std::move(other.bytes)), capacity(std::exchange(other.capacity, 0)) {}
    WriterBuffer& operator=(WriterBuffer&& other) noexcept {
        bytes = std::move(other.bytes);
        capacity = std::exchange(other.capacity, 0);
        return *this;
    }

    std::unique_ptr<std::uint8_t[]> bytes;
    std::size_t capacity = 0;
};

// Encodes typed values and whole frames into one growing buffer. A batch of
// frames is encoded completely before any byte of it reaches the file, so an
// encoding error leaves the file untouched.
class BinaryWriterImpl final : public BinaryWriter {
public:
    static constexpr std::size_t kInitialCapacity = 4096;

    using Buffer = WriterBuffer;

    explicit BinaryWriterImpl(const TypeRegistry& registry, Buffer reused = {});

    void writeByte(std::uint8_t byte) override;
    void writeUint32(std::uint32_t value) override;
    void writeDouble(double value) override;
    void writeBool(bool value) override;
    void writeString(std::string_view text) override;
    void writeStringBytes(std::string_view text) override;
    // QuorvError for a key the format cannot hold.
    void writeKey(const Key& key) override;
    // QuorvError for a value without an encoding (see TypeRegistry), a string
    // that is not UTF-8 or nesting deeper than format::kMaxNestingDepth.
    void write(const Value& value) override;

    // Appends one frame (length, key, value or IV + ciphertext, checksum
    // seeded with the cipher's key CRC) and returns its length.
    std::uint32_t writeFrame(const Frame& frame, QuorvCipher* cipher);

    // The bytes written so far (a view into the buffer).
    std::span<const std::uint8_t> toBytes() const { return {m_buffer.bytes.get(), m_position}; }
    std::size_t capacity() const { return m_buffer.capacity; }
    // Gives the buffer up for another writer; this one is empty afterwards.
    Buffer release();

private:
    // Room for n more bytes; grows (out of line) only when it is short.
    void ensureFree(std::size_t n) {
        if (m_buffer.capacity - m_position < n) {
            grow(n);
        }
    }
    void grow(std::size_t n);
    void writeRaw(const void* data, std::size_t n);
    void writeCount(std::size_t count);
    void writeUtf8(std::string_view text);
    void writeLinkList(const QuorvList& list);
    void writeRegistered(const Value& value);

    std::uint8_t* at() { return m_buffer.bytes.get() + m_position; }

    const TypeRegistry& m_registry;
    Buffer m_buffer;
    Buffer m_plain;  // the plaintext of the frame being encrypted
    std::size_t m_position = 0;
    int m_depth = 0;
};

}  // namespace quorv
