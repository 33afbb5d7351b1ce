#include "quorv/frame_helper.h"

#include "quorv/binary_reader_impl.h"
#include "quorv/keystore.h"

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

}  // namespace quorv
