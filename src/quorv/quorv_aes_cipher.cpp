#include "quorv/quorv_aes_cipher.h"

#include <openssl/crypto.h>
#include <openssl/evp.h>
#include <openssl/sha.h>
#include <pthread.h>

#include <atomic>

#include <climits>
#include <stdexcept>

#include "quorv/crc32.h"
#include "quorv/quorv_error.h"
#include "quorv/secure_random.h"

namespace quorv {

namespace {

constexpr const char* kBadKey = "The encryption key has to be a 32 byte (256 bit) array.";
constexpr const char* kBadPadding = "Invalid or corrupted pad block";

int toInt(std::size_t size) {
    if (size > static_cast<std::size_t>(INT_MAX)) {
        throw QuorvError("A value is too large to encrypt.");
    }
    return static_cast<int>(size);
}

// Counts forks in this process, so a child knows its inherited IV pools are
// its parent's too (cheaper than asking for the process id on every frame).
std::atomic<std::uint64_t> forkGeneration{1};

std::uint64_t currentForkGeneration() {
    static const bool registered = [] {
        ::pthread_atfork(nullptr, nullptr, [] { forkGeneration.fetch_add(1); });
        return true;
    }();
    (void)registered;
    return forkGeneration.load(std::memory_order_relaxed);
}

}  // namespace

void QuorvAesCipher::ContextDeleter::operator()(evp_cipher_ctx_st* context) const {
    EVP_CIPHER_CTX_free(context);
}

QuorvAesCipher::QuorvAesCipher(const std::vector<int>& key, IvSource ivSource)
    : m_ivSource(std::move(ivSource)) {
    if (key.size() != format::kAesKeySize) {
        throw std::invalid_argument(kBadKey);
    }
    std::array<std::uint8_t, format::kAesKeySize> bytes{};
    for (std::size_t i = 0; i < key.size(); ++i) {
        if (key[i] < 0 || key[i] > 255) {
            throw std::invalid_argument(kBadKey);
        }
        bytes[i] = static_cast<std::uint8_t>(key[i]);
    }
    setUp(bytes);
    OPENSSL_cleanse(bytes.data(), bytes.size());
}

QuorvAesCipher::QuorvAesCipher(std::span<const std::uint8_t> key, IvSource ivSource)
    : m_ivSource(std::move(ivSource)) {
    if (key.size() != format::kAesKeySize) {
        throw std::invalid_argument(kBadKey);
    }
    setUp(key);
}

QuorvAesCipher::~QuorvAesCipher() {
    OPENSSL_cleanse(m_key.data(), m_key.size());
}

void QuorvAesCipher::setUp(std::span<const std::uint8_t> key) {
    std::copy(key.begin(), key.end(), m_key.begin());

    std::array<std::uint8_t, SHA256_DIGEST_LENGTH> digest{};
    SHA256(m_key.data(), m_key.size(), digest.data());
    m_keyCrc = Crc32::compute(digest);

    // The key schedules are made here once; each frame only sets a new IV.
    m_encryption.reset(EVP_CIPHER_CTX_new());
    m_decryption.reset(EVP_CIPHER_CTX_new());
    if (!m_encryption || !m_decryption ||
        EVP_EncryptInit_ex(m_encryption.get(), EVP_aes_256_cbc(), nullptr, m_key.data(), nullptr) !=
            1 ||
        EVP_DecryptInit_ex(m_decryption.get(), EVP_aes_256_cbc(), nullptr, m_key.data(), nullptr) !=
            1) {
        throw QuorvError("Could not set up AES-256-CBC.");
    }
    restartChain();
}

std::size_t QuorvAesCipher::maxEncryptedSize(std::size_t plaintextSize) const {
    return plaintextSize + format::kMaxCipherOverhead;
}

QuorvAesCipher::Iv QuorvAesCipher::generateIv() {
    Iv iv{};
    fillSecureRandom(iv);
    return iv;
}

QuorvAesCipher::Iv QuorvAesCipher::nextIv() {
    // One draw per many frames: a draw costs far more than a frame's AES. A
    // forked child must not hand out the IVs its parent will also use.
    const std::uint64_t generation = currentForkGeneration();
    if (m_ivNext == kIvsPerDraw || m_ivGeneration != generation) {
        fillSecureRandom(m_ivPool);
        m_ivNext = 0;
        m_ivGeneration = generation;
    }
    Iv iv{};
    const auto* first = m_ivPool.data() + m_ivNext * iv.size();
    std::copy(first, first + iv.size(), iv.begin());
    ++m_ivNext;
    return iv;
}

void QuorvAesCipher::restartChain() {
    m_chain.fill(0);
    if (EVP_EncryptInit_ex(m_encryption.get(), nullptr, nullptr, nullptr, m_chain.data()) != 1 ||
        EVP_CIPHER_CTX_set_padding(m_encryption.get(), 0) != 1) {
        throw QuorvError("Could not set up AES-256-CBC.");
    }
}

std::size_t QuorvAesCipher::encrypt(std::span<const std::uint8_t> input, std::uint8_t* output) {
    const Iv iv = m_ivSource ? m_ivSource() : nextIv();
    std::copy(iv.begin(), iv.end(), output);
    std::uint8_t* out = output + iv.size();
    constexpr std::size_t kBlock = format::kAesBlockSize;
    const std::size_t whole = input.size() / kBlock * kBlock;
    const auto pad = static_cast<std::uint8_t>(kBlock - input.size() % kBlock);
    const std::size_t total = whole + kBlock;
    toInt(total);

    // The context runs one CBC chain over every frame, without padding; its
    // chaining block is m_chain, the last ciphertext block it gave. Folding
    // iv ^ m_chain into a frame's first block makes that block's cipher input
    // the first block ^ iv, as for a chain started at the frame's own IV: the
    // same bytes, without setting the context up again for every frame.
    std::array<std::uint8_t, kBlock> last{};  // the last bytes and the padding
    std::copy(input.begin() + static_cast<std::ptrdiff_t>(whole), input.end(), last.begin());
    std::fill(last.begin() + static_cast<std::ptrdiff_t>(input.size() - whole), last.end(), pad);
    std::array<std::uint8_t, kBlock> first{};
    const std::uint8_t* firstPlain = whole > 0 ? input.data() : last.data();
    for (std::size_t i = 0; i < kBlock; ++i) {
        first[i] = static_cast<std::uint8_t>(firstPlain[i] ^ iv[i] ^ m_chain[i]);
    }
    const auto update = [&](std::uint8_t* to, const std::uint8_t* from, std::size_t size) {
        int written = 0;
        if (EVP_EncryptUpdate(m_encryption.get(), to, &written, from, static_cast<int>(size)) != 1 ||
            static_cast<std::size_t>(written) != size) {
            restartChain();
            throw QuorvError("AES encryption failed.");
        }
    };
    update(out, first.data(), kBlock);
    if (whole > kBlock) {
        update(out + kBlock, input.data() + kBlock, whole - kBlock);
    }
    if (whole > 0) {
        update(out + whole, last.data(), kBlock);
    }
    std::copy(out + total - kBlock, out + total, m_chain.begin());
    return iv.size() + total;
}

std::size_t QuorvAesCipher::decrypt(std::span<const std::uint8_t> input, std::uint8_t* output) {
    // The ciphertext must be a positive number of whole blocks; checked here,
    // before OpenSSL reads anything.
    if (input.size() < format::kIvSize + format::kAesBlockSize ||
        (input.size() - format::kIvSize) % format::kAesBlockSize != 0) {
        throw std::invalid_argument(kBadPadding);
    }
    const auto iv = input.first(format::kIvSize);
    const auto ciphertext = input.subspan(format::kIvSize);
    // `output` has room for input.size() = ciphertext + one block, which is
    // what EVP_DecryptUpdate may need with padding on.
    int written = 0;
    int last = 0;
    if (EVP_DecryptInit_ex(m_decryption.get(), nullptr, nullptr, nullptr, iv.data()) != 1 ||
        EVP_DecryptUpdate(m_decryption.get(), output, &written, ciphertext.data(),
                          toInt(ciphertext.size())) != 1) {
        throw QuorvError("AES decryption failed.");
    }
    if (EVP_DecryptFinal_ex(m_decryption.get(), output + written, &last) != 1) {
        throw std::invalid_argument(kBadPadding);
    }
    return static_cast<std::size_t>(written + last);
}

}  // namespace quorv
