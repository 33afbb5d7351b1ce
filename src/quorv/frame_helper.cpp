#include "quorv/frame_helper.h"

#include "quorv/binary_reader_impl.h"
#include "quorv/format.h"
#include "quorv/keystore.h"
#include "quorv/quorv_error.h"

namespace quorv {

std::int64_t FrameHelper::framesFromBytes(std::span<const std::uint8_t> bytes, Keystore& keystore,
                                          const TypeRegistry& registry, QuorvCipher* cipher) {
    BinaryReaderImpl reader(bytes, registry);
    while (reader.position() < bytes.size()) {
        const auto frameOffset = static_cast<std::int64_t>(reader.position());
        FramePtr frame = reader.readFrame(cipher, frameOffset);
        if (!frame) {
            return frameOffset;
        }
        keystore.insert(std::move(frame), false);
    }
    return -1;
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
    std::vector<FramePtr> frames;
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
    for (FramePtr& frame : frames) {
        keystore.insert(std::move(frame), false);
    }
    return damaged;
}

}  // namespace quorv
