/*
 * Hands out the stored box key, or replaces a missing or undecodable one in a fixed order: keep
 * the old text, run the hook, generate, write. A failure before the write leaves the main entry as
 * it was, so the next call repeats the same steps.
 */
#include "util/boxes/box_key_source.h"

#include <QByteArray>

#include "quorv/format.h"
#include "quorv/quorv.h"
#include "util/boxes/box_catalog.h"

namespace {

// More kept entries than this would mean something rewrites the key in a loop.
constexpr int kMostKeptKeys = 64;

}  // namespace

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

QString BoxKeySource::keptEntryName(int n) {
    return QLatin1String(BoxCatalog::kBoxKeyEntry) + QStringLiteral(".unreadable-%1").arg(n);
}

QCoro::Task<QStringList> BoxKeySource::keptEntries() {
    QStringList names;
    // Stopping at the first free name is enough because keepUnreadable fills the names in order,
    // without gaps.
    for (int n = 1; n <= kMostKeptKeys; ++n) {
        const QString name = keptEntryName(n);
        const std::optional<QString> kept = co_await m_secureStore.read(name);
        if (!kept) {
            break;
        }
        names.append(name);
    }
    co_return names;
}

QCoro::Task<> BoxKeySource::keepUnreadable(QString text) {
    for (int n = 1; n <= kMostKeptKeys; ++n) {
        const QString name = keptEntryName(n);
        const std::optional<QString> taken = co_await m_secureStore.read(name);
        if (!taken) {
            co_await m_secureStore.write(name, text);
            co_return;
        }
        // A call that failed after keeping the text finds it here on the next try and does not use
        // up another name.
        if (*taken == text) {
            co_return;
        }
    }
    // Throwing stops key() before it can write over the text that found no place.
    throw SecureStoreError(QStringLiteral("no free entry to keep an unreadable box key"));
}

QCoro::Task<std::vector<uint8_t>> BoxKeySource::key() {
    // Held until the coroutine ends, across every await, so a second caller reads the key that the
    // first one wrote.
    const AsyncMutex::Lock lock = co_await m_mutex.lock();
    const QString entry = QLatin1String(BoxCatalog::kBoxKeyEntry);
    const std::optional<QString> stored = co_await m_secureStore.read(entry);
    if (stored) {
        if (std::optional<std::vector<uint8_t>> storedKey = decode(*stored)) {
            std::vector<uint8_t> found = std::move(*storedKey);
            co_return found;
        }
        if (!stored->isEmpty()) {
            co_await keepUnreadable(*stored);
        }
    }
    if (m_beforeNewKey) {
        m_beforeNewKey();  // throws when the old key's boxes could not be moved
    }
    std::vector<uint8_t> fresh = quorv::Quorv::generateSecureKey();
    // Written before it is returned: if the write throws, no caller encrypts with a key that was
    // not stored.
    co_await m_secureStore.write(entry, encode(fresh));
    co_return fresh;
}
