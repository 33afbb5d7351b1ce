#include "quorv/frame_helper.h"

#include <algorithm>
#include <cstring>
#include <memory>
#include <new>
#include <optional>

#include "quorv/binary_reader_impl.h"
#include "quorv/format.h"
#include "quorv/keystore.h"
#include "quorv/quorv_error.h"
#include "quorv/range_checksum.h"
#include "quorv/scratch_memory.h"

namespace quorv {

namespace {

// Room for as many frames as `bytes` can hold, so the list is never moved
// while it fills. Large lists take address space of their own, of which only
// the part written becomes memory (ScratchAllocator); where the system will
// not hand out that much address space, the list grows as it fills instead.
void frameHelperReserve(ScratchVector<FramePtr>& frames, std::uint64_t bytes) {
    const std::uint64_t most = bytes / format::kMinFrameLength;
    if (!scratch::mapsLargeArrays() || most * sizeof(FramePtr) < scratch::kMappedBytes) {
        return;
    }
    try {
        frames.reserve(static_cast<std::size_t>(most));
    } catch (const std::bad_alloc&) {
        // growing as it fills is slower, not wrong
    }
}

}  // namespace

std::int64_t FrameHelper::framesFromBytes(std::span<const std::uint8_t> bytes, Keystore& keystore,
                                          const TypeRegistry& registry, QuorvCipher* cipher) {
    BinaryReaderImpl reader(bytes, registry);
    KeptBytesWriter kept;
    ScratchVector<FramePtr> frames;
    frameHelperReserve(frames, bytes.size());
    std::int64_t end = -1;
    while (reader.position() < bytes.size()) {
        const auto frameOffset = static_cast<std::int64_t>(reader.position());
        kept.expectAtMost(bytes.size() - reader.position());
        FramePtr frame = reader.readFrame(cipher, frameOffset, &kept);
        if (!frame) {
            end = frameOffset;
            break;
        }
        frames.push_back(std::move(frame));
    }
    keystore.load(std::move(frames));
    return end;
}

namespace {

std::uint32_t lengthFieldAt(const std::uint8_t* at) {
    return static_cast<std::uint32_t>(at[0]) | (static_cast<std::uint32_t>(at[1]) << 8) |
           (static_cast<std::uint32_t>(at[2]) << 16) | (static_cast<std::uint32_t>(at[3]) << 24);
}

}  // namespace

std::int64_t FrameHelper::framesFromFile(File& file, std::uint64_t size, Keystore& keystore,
                                         const TypeRegistry& registry, QuorvCipher* cipher,
                                         std::size_t chunkSize) {
    // Scratch memory, so that it goes back to the system when opening ends.
    std::size_t capacity = static_cast<std::size_t>(std::max<std::uint64_t>(
        std::min<std::uint64_t>(chunkSize, size), format::kLengthFieldSize));
    ScratchVector<std::uint8_t> buffer(capacity);
    std::uint64_t bufferStart = 0;  // the file offset of buffer[0]
    std::size_t filled = 0;
    std::size_t position = 0;
    // Makes at least `need` bytes from `position` on available (the caller
    // never asks for more than the file still holds), reading as far ahead
    // as the buffer allows.
    const auto load = [&](std::size_t need) {
        const std::size_t kept = filled - position;
        if (need > capacity) {
            ScratchVector<std::uint8_t> larger(need);
            std::memcpy(larger.data(), buffer.data() + position, kept);
            buffer = std::move(larger);
            capacity = need;
        } else {
            std::memmove(buffer.data(), buffer.data() + position, kept);
        }
        bufferStart += position;
        filled = kept;
        position = 0;
        while (filled < need) {
            const std::uint64_t fileLeft = size - (bufferStart + filled);
            const std::size_t room =
                static_cast<std::size_t>(std::min<std::uint64_t>(capacity - filled, fileLeft));
            const std::size_t read = file.readAt(
                bufferStart + filled, std::span<std::uint8_t>(buffer.data() + filled, room));
            if (read == 0) {
                return false;  // the file is shorter than it was
            }
            filled += read;
        }
        return true;
    };

    KeptBytesWriter kept;
    ScratchVector<FramePtr> frames;
    frameHelperReserve(frames, size);
    std::int64_t end = -1;
    while (bufferStart + position < size) {
        const auto frameOffset = static_cast<std::int64_t>(bufferStart + position);
        const std::uint64_t left = size - (bufferStart + position);
        // A frame whose length field or announced length does not fit in
        // what is left is the end of the valid data, as readFrame decides.
        if (left < format::kLengthFieldSize ||
            (filled - position < format::kLengthFieldSize && !load(format::kLengthFieldSize))) {
            end = frameOffset;
            break;
        }
        const std::uint32_t length = lengthFieldAt(buffer.data() + position);
        if (length < format::kMinFrameLength || length > left ||
            (filled - position < length && !load(length))) {
            end = frameOffset;
            break;
        }
        BinaryReaderImpl reader(std::span<const std::uint8_t>(buffer.data() + position, length),
                                registry);
        kept.expectAtMost(left);
        FramePtr frame = reader.readFrame(cipher, frameOffset, &kept);
        if (!frame) {
            end = frameOffset;
            break;
        }
        position += length;
        frames.push_back(std::move(frame));
    }
    keystore.load(std::move(frames));
    return end;
}

namespace {

// Whether the frame at `offset` announces more bytes than the image holds.
bool frameHelperRunsPastEnd(std::span<const std::uint8_t> bytes, std::size_t offset) {
    const std::size_t left = bytes.size() - offset;
    if (left < format::kLengthFieldSize) {
        return true;
    }
    const std::uint32_t length = lengthFieldAt(&bytes[offset]);
    return length >= format::kMinFrameLength && length > left;
}

// The length of the frame that may start at `offset`: what its length field
// says, when that fits in the image and leaves room for the key its key byte
// announces and, in an encrypted box, for a whole encrypted value or none.
// 0 when no frame can start there, whatever its checksum.
std::uint32_t frameHelperShapeAt(std::span<const std::uint8_t> bytes, std::size_t offset,
                                 bool encrypted) {
    const std::size_t left = bytes.size() - offset;
    if (left < format::kMinFrameLength) {
        return 0;
    }
    const std::uint32_t length = lengthFieldAt(&bytes[offset]);
    if (length < format::kMinFrameLength || length > left) {
        return 0;
    }
    const std::size_t body = length - format::kMinFrameLength;  // key and value
    const std::uint8_t* key = &bytes[offset + format::kLengthFieldSize];
    std::size_t keySize = 0;
    if (body >= format::kIntKeySize && key[0] == format::kIntKey) {
        keySize = format::kIntKeySize;
    } else if (body >= 2 && key[0] == format::kStringKey) {
        keySize = 2 + std::size_t{key[1]};
    } else {
        return 0;
    }
    if (keySize > body) {
        return 0;
    }
    const std::size_t value = body - keySize;
    if (encrypted && value != 0 &&
        (value < format::kIvSize + format::kAesBlockSize || value % format::kAesBlockSize != 0)) {
        return 0;
    }
    return length;
}

std::uint32_t frameHelperStoredChecksum(std::span<const std::uint8_t> bytes, std::size_t offset,
                                        std::uint32_t length) {
    return lengthFieldAt(&bytes[offset + length - format::kChecksumSize]);
}

// One salvaging scan over an image (FrameHelper::scanSalvaging).
class SalvageScan {
public:
    SalvageScan(std::span<const std::uint8_t> bytes, const TypeRegistry& registry,
                QuorvCipher* cipher)
        : m_bytes(bytes), m_registry(registry), m_cipher(cipher) {}

    FrameHelper::Salvage run() {
        frameHelperReserve(m_found.frames, m_bytes.size());
        std::size_t offset = 0;
        while (offset < m_bytes.size()) {
            if (const std::size_t length = take(offset)) {
                offset += length;
                continue;
            }
            offset = skipDamage(offset);
        }
        if (m_ranges) {
            m_found.bytesChecksummed += m_ranges->bytesChecksummed();
        }
        const bool onlyTorn = m_found.damaged.size() == 1 && m_found.damaged.front().torn;
        if (m_found.frames.empty() && !m_bytes.empty() && !onlyTorn) {
            throw UnreadableBoxError(UnreadableBoxError::Reason::NoFrameReadable,
                                     "No frame of the box reads with this key.");
        }
        return std::move(m_found);
    }

private:
    // Takes the frame at `offset` and returns its length; 0 when the bytes
    // there are no frame. A frame that checks but does not decode is set
    // aside; one whose key cannot even be read is damage.
    std::size_t take(std::size_t offset) {
        ++m_found.offsetsTried;
        const std::size_t left = m_bytes.size() - offset;
        if (left >= format::kLengthFieldSize) {
            const std::uint32_t length = lengthFieldAt(&m_bytes[offset]);
            if (length >= format::kMinFrameLength && length <= left) {
                m_found.bytesChecksummed += length - format::kChecksumSize;  // readFrame's
            }
        }
        BinaryReaderImpl reader(m_bytes.subspan(offset), m_registry);
        try {
            FramePtr frame = reader.readFrame(m_cipher, static_cast<std::int64_t>(offset));
            if (!frame) {
                return 0;
            }
            const std::size_t length = frame->length;
            m_found.frames.push_back(std::move(frame));
            return length;
        } catch (const std::exception&) {
            const std::uint32_t length = lengthFieldAt(&m_bytes[offset]);
            setAside(offset, length);
            return length;
        }
    }

    void setAside(std::size_t offset, std::uint32_t length) {
        BinaryReaderImpl reader(
            m_bytes.subspan(offset + format::kLengthFieldSize, length - format::kMinFrameLength),
            m_registry);
        FramePtr tombstone;
        try {
            tombstone = Frame::tombstone(reader.readKey());
        } catch (const std::exception&) {
            m_found.damaged.push_back({offset, length, false});
            return;
        }
        tombstone->offset = static_cast<std::int64_t>(offset);
        tombstone->length = length;
        m_found.frames.push_back(std::move(tombstone));
        m_found.setAside.push_back({offset, length});
    }

    // A bad frame at `offset`: the bytes up to the next offset where a frame
    // holds are damage. Returns that offset (the image's end when none).
    std::size_t skipDamage(std::size_t offset) {
        if (!m_ranges) {
            m_ranges.emplace(m_bytes);
        }
        const std::uint32_t seed = m_cipher ? m_cipher->keyCrc() : 0;
        FrameHelper::Damage damage{offset, 0, frameHelperRunsPastEnd(m_bytes, offset)};
        std::size_t next = offset + 1;
        for (; next + format::kMinFrameLength <= m_bytes.size(); ++next) {
            ++m_found.offsetsTried;
            const std::uint32_t length = frameHelperShapeAt(m_bytes, next, m_cipher != nullptr);
            if (length != 0 &&
                m_ranges->compute(next, length - format::kChecksumSize, seed) ==
                    frameHelperStoredChecksum(m_bytes, next, length)) {
                break;
            }
        }
        if (next + format::kMinFrameLength > m_bytes.size()) {
            next = m_bytes.size();
        }
        damage.length = next - offset;
        damage.torn = damage.torn && next == m_bytes.size();
        m_found.damaged.push_back(damage);
        return next;
    }

    std::span<const std::uint8_t> m_bytes;
    const TypeRegistry& m_registry;
    QuorvCipher* m_cipher;
    std::optional<RangeChecksum> m_ranges;  // made at the first damage
    FrameHelper::Salvage m_found;
};

}  // namespace

FrameHelper::Salvage FrameHelper::scanSalvaging(std::span<const std::uint8_t> bytes,
                                                const TypeRegistry& registry,
                                                QuorvCipher* cipher) {
    return SalvageScan(bytes, registry, cipher).run();
}

FrameHelper::Salvage FrameHelper::salvageFromBytes(std::span<const std::uint8_t> bytes,
                                                   Keystore& keystore,
                                                   const TypeRegistry& registry,
                                                   QuorvCipher* cipher) {
    Salvage found = scanSalvaging(bytes, registry, cipher);
    keystore.load(std::move(found.frames));
    found.frames = {};
    return found;
}

}  // namespace quorv
