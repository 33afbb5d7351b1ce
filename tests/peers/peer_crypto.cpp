/*
 * Wraps OpenSSL's digest, random source and base64 for the peers; a token is made by drawing
 * random bytes and then encoding them.
 */
#include "peers/peer_crypto.h"

#include <openssl/evp.h>
#include <openssl/rand.h>
#include <openssl/sha.h>

#include <stdexcept>
#include <vector>

std::string base64UrlEncode(std::string_view bytes) {
    // Four characters for every three bytes begun, plus the terminating NUL that EVP_EncodeBlock
    // writes: 32 bytes need 45. Dropping the one '=' then leaves a 43-character token.
    std::vector<unsigned char> out(4 * ((bytes.size() + 2) / 3) + 1);
    const int length =
        EVP_EncodeBlock(out.data(), reinterpret_cast<const unsigned char*>(bytes.data()),
                        static_cast<int>(bytes.size()));
    std::string text(reinterpret_cast<const char*>(out.data()), static_cast<size_t>(length));
    while (!text.empty() && text.back() == '=') {
        text.pop_back();
    }
    for (char& c : text) {
        c = c == '+' ? '-' : c == '/' ? '_' : c;
    }
    return text;
}

std::string sha256Digest(std::string_view bytes) {
    unsigned char digest[SHA256_DIGEST_LENGTH];
    SHA256(reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size(), digest);
    return std::string(reinterpret_cast<const char*>(digest), sizeof digest);
}

std::string secureRandomBytes(size_t count) {
    std::string bytes(count, '\0');
    // A failure throws, so a buffer still full of zeros is never handed out as random.
    if (RAND_bytes(reinterpret_cast<unsigned char*>(bytes.data()), static_cast<int>(count)) != 1) {
        throw std::runtime_error("test peer: the random source failed");
    }
    return bytes;
}

std::string randomUrlToken() {
    return base64UrlEncode(secureRandomBytes(32));
}
