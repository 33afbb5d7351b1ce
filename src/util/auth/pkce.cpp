/*
 * Makes a random verifier, then derives its challenge by hashing the verifier's text, not the
 * random bytes behind it, and encoding the raw digest rather than its hex form.
 */
#include "util/auth/pkce.h"

#include <openssl/sha.h>

#include "util/auth/secure_token.h"
#include "util/base64_url.h"

QString Pkce::newVerifier() {
    return generateSecureToken(32);
}

QString Pkce::challenge(const QString& verifier) {
    const QByteArray bytes = verifier.toUtf8();
    unsigned char digest[SHA256_DIGEST_LENGTH];
    SHA256(reinterpret_cast<const unsigned char*>(bytes.constData()),
           static_cast<size_t>(bytes.size()), digest);
    return QString::fromLatin1(
        Base64Url::encode(QByteArrayView(reinterpret_cast<const char*>(digest), sizeof digest)));
}
