#pragma once

#include <cstddef>
#include <cstdint>
#include <span>

namespace quorv {

// The cipher of an encrypted box, as the frame writer and reader use it.
class QuorvCipher {
public:
    virtual ~QuorvCipher() = default;

    // Seeds every frame checksum of the box, tying each frame to the key.
    virtual std::uint32_t keyCrc() const = 0;

    // The largest encrypted size of n plaintext bytes.
    virtual std::size_t maxEncryptedSize(std::size_t plaintextSize) const = 0;

    // Writes the IV and the ciphertext of `input` to `output`, which has room
    // for maxEncryptedSize(input.size()) bytes; returns the bytes written.
    virtual std::size_t encrypt(std::span<const std::uint8_t> input, std::uint8_t* output) = 0;

    // Decrypts IV + ciphertext into `output` (room for input.size() bytes) and
    // returns the plaintext length. A bad pad block or a ciphertext that is not
    // a positive multiple of the block size throws std::invalid_argument.
    virtual std::size_t decrypt(std::span<const std::uint8_t> input, std::uint8_t* output) = 0;
};

}  // namespace quorv
