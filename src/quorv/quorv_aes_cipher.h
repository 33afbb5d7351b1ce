#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <span>
#include <vector>

#include "quorv/format.h"
#include "quorv/quorv_cipher.h"

struct evp_cipher_ctx_st;

namespace quorv {

// AES-256-CBC with PKCS#7 padding and a fresh IV per frame, through OpenSSL
// EVP. The key CRC is the CRC-32 of the key's SHA-256 digest. The key schedule
// is computed once per direction and kept; one object serves one box on one
// thread at a time.
class QuorvAesCipher : public QuorvCipher {
public:
    using Iv = std::array<std::uint8_t, format::kIvSize>;
    // Where initialisation vectors come from; secure random by default.
    // Tests inject a fixed one to check frames byte for byte.
    using IvSource = std::function<Iv()>;

    // `key` must hold exactly 32 numbers of 0..255, else std::invalid_argument
    // "The encryption key has to be a 32 byte (256 bit) array.". The cipher
    // keeps its own copy.
    explicit QuorvAesCipher(const std::vector<int>& key, IvSource ivSource = {});
    explicit QuorvAesCipher(std::span<const std::uint8_t> key, IvSource ivSource = {});
    ~QuorvAesCipher() override;

    QuorvAesCipher(const QuorvAesCipher&) = delete;
    QuorvAesCipher& operator=(const QuorvAesCipher&) = delete;

    std::uint32_t keyCrc() const override { return m_keyCrc; }
    std::size_t maxEncryptedSize(std::size_t plaintextSize) const override;
    std::size_t encrypt(std::span<const std::uint8_t> input, std::uint8_t* output) override;
    std::size_t decrypt(std::span<const std::uint8_t> input, std::uint8_t* output) override;

    // 16 bytes from the secure random source.
    static Iv generateIv();

    // IVs drawn from the secure source at a time, per cipher.
    static constexpr std::size_t kIvsPerDraw = 256;

private:
    struct ContextDeleter {
        void operator()(evp_cipher_ctx_st* context) const;
    };
    using Context = std::unique_ptr<evp_cipher_ctx_st, ContextDeleter>;

    void setUp(std::span<const std::uint8_t> key);
    // Starts the encryption context's chain again from a zero block.
    void restartChain();
    // The next unused IV of the pool, drawn again when it runs out or when
    // this is a forked copy of the process that drew it.
    Iv nextIv();

    std::array<std::uint8_t, format::kAesKeySize> m_key{};
    std::uint32_t m_keyCrc = 0;
    IvSource m_ivSource;
    Context m_encryption;
    Context m_decryption;
    // The encryption context's chaining block: the last ciphertext block.
    std::array<std::uint8_t, format::kAesBlockSize> m_chain{};
    std::array<std::uint8_t, kIvsPerDraw * format::kIvSize> m_ivPool{};
    std::size_t m_ivNext = kIvsPerDraw;
    std::uint64_t m_ivGeneration = 0;  // the fork generation that drew the pool
};

}  // namespace quorv
