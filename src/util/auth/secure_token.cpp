/*
 * Draws the requested number of random bytes and returns them as text; the buffer can start
 * uninitialised because the fill covers all of it.
 */
#include "util/auth/secure_token.h"

#include <QByteArray>

#include <cstdint>
#include <span>

#include "quorv/secure_random.h"
#include "util/base64_url.h"

QString generateSecureToken(int byteCount) {
    QByteArray bytes(byteCount, Qt::Uninitialized);
    quorv::fillSecureRandom(std::span(reinterpret_cast<std::uint8_t*>(bytes.data()),
                                      static_cast<size_t>(bytes.size())));
    return QString::fromLatin1(Base64Url::encode(bytes));
}
