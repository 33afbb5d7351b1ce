#include "quorv/frame_helper.h"

#include <algorithm>
#include <cstring>
#include <memory>
#include <new>

#include "quorv/binary_reader_impl.h"
#include "quorv/format.h"
#include "quorv/keystore.h"
#include "quorv/quorv_error.h"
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
    std::size_t capacity = std::max<std::size_t>(chunkSize, format::kLengthFieldSize);
    auto buffer = std::make_unique_for_overwrite<std::uint8_t[]>(capacity);
    std::uint64_t bufferStart = 0;  // the file offset of buffer[0]
    std::size_t filled = 0;
    std::size_t position = 0;
    // Makes at least `need` bytes from `position` on available (the caller
    // never asks for more than the file still holds), reading as far ahead
    // as the buffer allows.
    const auto load = [&](std::size_t need) {
        const std::size_t kept = filled - position;
        if (need > capacity) {
            auto larger = std::make_unique_for_overwrite<std::uint8_t[]>(need);
            std::memcpy(larger.get(), buffer.get() + position, kept);
            buffer = std::move(larger);
            capacity = need;
        } else {
            std::memmove(buffer.get(), buffer.get() + position, kept);
        }
        bufferStart += position;
        filled = kept;
        position = 0;
        while (filled < need) {
            const std::uint64_t fileLeft = size - (bufferStart + filled);
            const std::size_t room =
                static_cast<std::size_t>(std::min<std::uint64_t>(capacity - filled, fileLeft));
            const std::size_t read = file.readAt(
                bufferStart + filled, std::span<std::uint8_t>(buffer.get() + filled, room));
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
        const std::uint32_t length = lengthFieldAt(buffer.get() + position);
        if (length < format::kMinFrameLength || length > left ||
            (filled - position < length && !load(length))) {
            end = frameOffset;
            break;
        }
        BinaryReaderImpl reader(std::span<const std::uint8_t>(buffer.get() + position, length),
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

// The frame at `offset`; null when the envelope does not hold there. A frame
// that checks but does not decode throws.
FramePtr frameHelperReadAt(std::span<const std::uint8_t> bytes, std::size_t offset,
                           const TypeRegistry& registry, QuorvCipher* cipher) {
    BinaryReaderImpl reader(bytes.subspan(offset), registry);
    return reader.readFrame(cipher, static_cast<std::int64_t>(offset));
}

// Whether the frame at `offset` announces more bytes than the image holds.
bool frameHelperRunsPastEnd(std::span<const std::uint8_t> bytes, std::size_t offset) {
    const std::size_t left = bytes.size() - offset;
    if (left < format::kLengthFieldSize) {
        return true;
    }
    const std::uint32_t length = static_cast<std::uint32_t>(bytes[offset]) |
                                 (static_cast<std::uint32_t>(bytes[offset + 1]) << 8) |
                                 (static_cast<std::uint32_t>(bytes[offset + 2]) << 16) |
                                 (static_cast<std::uint32_t>(bytes[offset + 3]) << 24);
    return length >= format::kMinFrameLength && length > left;
}

UnreadableBoxError frameHelperUndecodable(const std::exception& error, std::size_t offset) {
    const bool unknownType = dynamic_cast<const UnknownTypeError*>(&error) != nullptr;
    return UnreadableBoxError(
        unknownType ? UnreadableBoxError::Reason::UnknownType
                    : UnreadableBoxError::Reason::Undecodable,
        "Frame at offset " + std::to_string(offset) + " cannot be decoded: " + error.what());
}

}  // namespace

std::vector<FrameHelper::Damage> FrameHelper::salvageFromBytes(std::span<const std::uint8_t> bytes,
                                                               Keystore& keystore,
                                                               const TypeRegistry& registry,
                                                               QuorvCipher* cipher) {
    // Frames are applied only once the whole image is known to be readable.
    ScratchVector<FramePtr> frames;
    frameHelperReserve(frames, bytes.size());
    std::vector<Damage> damaged;
    std::size_t offset = 0;
    while (offset < bytes.size()) {
        FramePtr frame;
        try {
            frame = frameHelperReadAt(bytes, offset, registry, cipher);
        } catch (const std::exception& error) {
            throw frameHelperUndecodable(error, offset);
        }
        if (frame) {
            offset += frame->length;
            frames.push_back(std::move(frame));
            continue;
        }
        // A bad frame: scan on for the next one that holds in every respect.
        Damage damage{offset, 0, frameHelperRunsPastEnd(bytes, offset)};
        std::size_t next = offset + 1;
        FramePtr found;
        for (; next + format::kMinFrameLength <= bytes.size(); ++next) {
            try {
                found = frameHelperReadAt(bytes, next, registry, cipher);
            } catch (const std::exception&) {
                found = nullptr;  // checks by chance, but is no frame
            }
            if (found) {
                break;
            }
        }
        if (!found) {
            next = bytes.size();
        }
        damage.length = next - offset;
        damage.torn = damage.torn && next == bytes.size();
        damaged.push_back(damage);
        offset = next;
        if (found) {
            offset += found->length;
            frames.push_back(std::move(found));
        }
    }
    const bool onlyTorn = damaged.size() == 1 && damaged.front().torn;
    if (frames.empty() && !bytes.empty() && !onlyTorn) {
        throw UnreadableBoxError(UnreadableBoxError::Reason::NoFrameReadable,
                                 "No frame of the box reads with this key.");
    }
    keystore.load(std::move(frames));
    return damaged;
}

}  // namespace quorv
