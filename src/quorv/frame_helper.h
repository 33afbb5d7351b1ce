#pragma once

#include <cstdint>
#include <span>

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
};

}  // namespace quorv
