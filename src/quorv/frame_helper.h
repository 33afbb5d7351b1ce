#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

#include "quorv/file.h"
#include "quorv/frame.h"
#include "quorv/scratch_memory.h"

#include "quorv/quorv_cipher.h"
#include "quorv/type_registry.h"

namespace quorv {

class Keystore;

class FrameHelper {
public:
    // Decodes a whole file image into the keystore, in file order and without
    // change events. Returns -1 when every byte belonged to a valid frame,
    // else the offset of the first invalid frame: everything from there on is
    // a torn or damaged tail, and frames after it are not read even if intact.
    // A frame whose checksum matches but that cannot be decoded throws.
    static std::int64_t framesFromBytes(std::span<const std::uint8_t> bytes, Keystore& keystore,
                                        const TypeRegistry& registry, QuorvCipher* cipher);

    // framesFromBytes over the first `size` bytes of a file, read through a
    // buffer of `chunkSize` bytes (larger only for a frame that needs it),
    // not as one whole image.
    static constexpr std::size_t kScanChunkSize = std::size_t{1} << 20;
    static std::int64_t framesFromFile(File& file, std::uint64_t size, Keystore& keystore,
                                       const TypeRegistry& registry, QuorvCipher* cipher,
                                       std::size_t chunkSize = kScanChunkSize);

    // Bytes that belong to no valid frame.
    struct Damage {
        std::uint64_t offset = 0;
        std::uint64_t length = 0;
        // The last frame of the file, cut short: a write that never finished
        // (its caller was never told it succeeded), not a lost frame.
        bool torn = false;
    };

    // What a salvaging scan found, in file order.
    struct Salvage {
        // The frames to load. A frame set aside is a delete frame of its key
        // here, in its place: the key's earlier values are over, and its
        // bytes leave the data file.
        ScratchVector<FramePtr> frames;
        std::vector<Damage> damaged;
        // Frames whose length, key and checksum hold but whose value this
        // build cannot read (a type of a newer build, say): not loaded, not
        // lost, kept aside whole.
        std::vector<ByteRange> setAside;
        // The work it took: offsets tried as the start of a frame, and bytes
        // run through the checksum. Both stay within a small multiple of the
        // image's size, whatever its bytes.
        std::uint64_t offsetsTried = 0;
        std::uint64_t bytesChecksummed = 0;
    };

    // As framesFromBytes, but a bad frame does not end the scan: it goes on at
    // the next offset where a frame's length, key and checksum hold, and the
    // bytes in between are reported as damaged; the search checksums each
    // offset in constant time (RangeChecksum). Runs on any thread: it reads
    // only `bytes`, the registry and the cipher. Throws UnreadableBoxError,
    // loading nothing, when the image is not empty and no frame of it checks
    // (a wrong key).
    static Salvage scanSalvaging(std::span<const std::uint8_t> bytes, const TypeRegistry& registry,
                                 QuorvCipher* cipher);
    // scanSalvaging, then its frames loaded into the keystore.
    static Salvage salvageFromBytes(std::span<const std::uint8_t> bytes, Keystore& keystore,
                                    const TypeRegistry& registry, QuorvCipher* cipher);
};

}  // namespace quorv
