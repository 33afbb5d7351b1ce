#pragma once

#include <memory>
#include <string>

#include "util/json.h"

enum class JwtAlgorithm { Hs256, Rs256 };

// Signs JWTs as an identity server does, with a key made for this signer: a
// random HMAC secret (HS256) or a new 2048-bit RSA key (RS256).
class JwtSigner {
public:
    explicit JwtSigner(JwtAlgorithm algorithm);
    ~JwtSigner();
    JwtSigner(const JwtSigner&) = delete;
    JwtSigner& operator=(const JwtSigner&) = delete;

    // "header.payload.signature", each part base64url; the header names the
    // algorithm, "JWT" as the type and the key's id.
    std::string sign(const Json& claims) const;

private:
    std::string signature(const std::string& signingInput) const;

    struct KeyDeleter {
        void operator()(void* key) const;
    };

    JwtAlgorithm m_algorithm;
    std::string m_secret;                        // HS256
    std::unique_ptr<void, KeyDeleter> m_rsaKey;  // RS256: an EVP_PKEY
};
