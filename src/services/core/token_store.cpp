/*
 * Puts a memory copy in front of the secure store for six known keys. Reads fill the copies and
 * writes replace them, while a shared change counter decides whether a result that arrives after a
 * suspension may still be copied.
 */
#include "services/core/token_store.h"

const QString TokenStore::kAccessToken = QStringLiteral("access_token");
const QString TokenStore::kRefreshToken = QStringLiteral("refresh_token");
const QString TokenStore::kIdToken = QStringLiteral("id_token");
const QString TokenStore::kCodeVerifier = QStringLiteral("pkce_code_verifier");
const QString TokenStore::kSignInState = QStringLiteral("pkce_state");
const QString TokenStore::kSignInNonce = QStringLiteral("pkce_nonce");

bool TokenStore::isCached(const QString& key) {
    return key == kAccessToken || key == kRefreshToken || key == kIdToken || key == kCodeVerifier ||
           key == kSignInState || key == kSignInNonce;
}

QCoro::Task<std::optional<QString>> TokenStore::read(QString key) {
    // A copy without a value is a hit too: an entry known to be absent is answered without asking
    // the store.
    if (const auto copy = m_copies.constFind(key); copy != m_copies.cend()) {
        std::optional<QString> value = *copy;
        co_return value;
    }
    const quint64 changesBefore = m_changes;
    std::optional<QString> value = co_await m_store.read(key);
    // If a read starts at count 4 and a write raises it to 5 meanwhile, the answer is returned but
    // not copied.
    if (isCached(key) && changesBefore == m_changes) {
        m_copies.insert(key, value);
    }
    co_return value;
}

QCoro::Task<> TokenStore::write(QString key, std::optional<QString> value) {
    // A failed write leaves the store in an unknown state: the next read asks it.
    const quint64 change = ++m_changes;
    m_copies.remove(key);
    if (value) {
        co_await m_store.write(key, *value);
    } else {
        co_await m_store.remove(key);
    }
    // Of two overlapping writes, only the one asked for last leaves a copy.
    if (isCached(key) && change == m_changes) {
        m_copies.insert(key, value);
    }
}

QCoro::Task<> TokenStore::deleteSignIn() {
    co_await write(kCodeVerifier, std::nullopt);
    co_await write(kSignInState, std::nullopt);
    co_await write(kSignInNonce, std::nullopt);
}

QCoro::Task<> TokenStore::deleteAll(QStringList keep) {
    ++m_changes;
    // Copies of the kept entries go as well; their next read asks the store again.
    m_copies.clear();
    co_await m_store.deleteAll(std::move(keep));
}
