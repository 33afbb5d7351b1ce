// Proof Key for Code Exchange with the S256 method: the sign-in keeps the
// verifier, sends its challenge with the authorisation request and the verifier
// itself with the code exchange.
#pragma once

#include <QString>

class Pkce {
public:
    // 32 secure random bytes as base64url without padding: 43 characters of
    // A-Z, a-z, 0-9, "-" and "_".
    static QString newVerifier();
    // base64url without padding of the SHA-256 digest of the verifier's UTF-8
    // bytes (43 characters).
    static QString challenge(const QString& verifier);
};
