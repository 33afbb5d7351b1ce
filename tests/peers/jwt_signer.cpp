#include "peers/jwt_signer.h"

#include <openssl/evp.h>
#include <openssl/hmac.h>
#include <openssl/rsa.h>

#include <stdexcept>

#include "peers/peer_crypto.h"

namespace {

EVP_PKEY* asKey(void* key) {
    return static_cast<EVP_PKEY*>(key);
}

}  // namespace

void JwtSigner::KeyDeleter::operator()(void* key) const {
    EVP_PKEY_free(asKey(key));
}

JwtSigner::JwtSigner(JwtAlgorithm algorithm) : m_algorithm(algorithm) {
    if (algorithm == JwtAlgorithm::Hs256) {
        m_secret = secureRandomBytes(32);
        return;
    }
    m_rsaKey.reset(EVP_RSA_gen(2048));
    if (!m_rsaKey) {
        throw std::runtime_error("test peer: cannot make an RSA key");
    }
}

JwtSigner::~JwtSigner() = default;

std::string JwtSigner::sign(const Json& claims) const {
    const Json header = {{"alg", m_algorithm == JwtAlgorithm::Hs256 ? "HS256" : "RS256"},
                         {"typ", "JWT"},
                         {"kid", "test-identity-server"}};
    const std::string signingInput =
        base64UrlEncode(header.dump()) + "." + base64UrlEncode(claims.dump());
    return signingInput + "." + base64UrlEncode(signature(signingInput));
}

std::string JwtSigner::signature(const std::string& signingInput) const {
    if (m_algorithm == JwtAlgorithm::Hs256) {
        unsigned char mac[EVP_MAX_MD_SIZE];
        unsigned int length = 0;
        HMAC(EVP_sha256(), m_secret.data(), static_cast<int>(m_secret.size()),
             reinterpret_cast<const unsigned char*>(signingInput.data()), signingInput.size(), mac,
             &length);
        return std::string(reinterpret_cast<const char*>(mac), length);
    }
    std::unique_ptr<EVP_MD_CTX, decltype(&EVP_MD_CTX_free)> context(EVP_MD_CTX_new(),
                                                                    &EVP_MD_CTX_free);
    size_t length = 0;
    if (!context ||
        EVP_DigestSignInit(context.get(), nullptr, EVP_sha256(), nullptr, asKey(m_rsaKey.get())) !=
            1 ||
        EVP_DigestSign(context.get(), nullptr, &length,
                       reinterpret_cast<const unsigned char*>(signingInput.data()),
                       signingInput.size()) != 1) {
        throw std::runtime_error("test peer: cannot sign a JWT");
    }
    std::string signed_(length, '\0');
    if (EVP_DigestSign(context.get(), reinterpret_cast<unsigned char*>(signed_.data()), &length,
                       reinterpret_cast<const unsigned char*>(signingInput.data()),
                       signingInput.size()) != 1) {
        throw std::runtime_error("test peer: cannot sign a JWT");
    }
    signed_.resize(length);
    return signed_;
}
