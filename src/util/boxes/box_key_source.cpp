#include "util/boxes/box_key_source.h"

#include <QByteArray>

#include "quorv/format.h"
#include "quorv/quorv.h"
#include "util/boxes/box_catalog.h"

QString BoxKeySource::encode(const std::vector<uint8_t>& key) {
    const QByteArray bytes(reinterpret_cast<const char*>(key.data()), qsizetype(key.size()));
    return QString::fromLatin1(bytes.toBase64(QByteArray::Base64UrlEncoding));
}

std::optional<std::vector<uint8_t>> BoxKeySource::decode(const QString& text) {
    const auto decoded = QByteArray::fromBase64Encoding(
        text.toLatin1(), QByteArray::Base64UrlEncoding | QByteArray::AbortOnBase64DecodingErrors);
    if (!decoded || decoded.decoded.size() != qsizetype(quorv::format::kAesKeySize)) {
        return std::nullopt;
    }
    return std::vector<uint8_t>(decoded.decoded.begin(), decoded.decoded.end());
}

QCoro::Task<std::vector<uint8_t>> BoxKeySource::key() {
    const AsyncMutex::Lock lock = co_await m_mutex.lock();
    const QString entry = QLatin1String(BoxCatalog::kBoxKeyEntry);
    const std::optional<QString> stored = co_await m_secureStore.read(entry);
    if (stored) {
        if (std::optional<std::vector<uint8_t>> storedKey = decode(*stored)) {
            std::vector<uint8_t> found = std::move(*storedKey);
            co_return found;
        }
    }
    std::vector<uint8_t> fresh = quorv::Quorv::generateSecureKey();
    co_await m_secureStore.write(entry, encode(fresh));
    co_return fresh;
}
