/*
 * Holds entries in one hash and finishes each coroutine without suspending. Reachability is
 * checked before anything else, so a failing call leaves both the entries and the write count
 * unchanged.
 */
#include "platform/memory_secure_store.h"

void MemorySecureStore::requireReachable() const {
    if (!m_reachable) {
        throw SecureStoreError(QStringLiteral("the secure store is not reachable"));
    }
}

QCoro::Task<std::optional<QString>> MemorySecureStore::read(QString key) {
    requireReachable();
    std::optional<QString> value;
    if (const auto it = m_entries.constFind(key); it != m_entries.cend()) {
        value = *it;
    }
    co_return value;
}

QCoro::Task<> MemorySecureStore::write(QString key, QString value) {
    requireReachable();
    m_entries.insert(key, value);
    ++m_writes;
    co_return;
}

QCoro::Task<> MemorySecureStore::remove(QString key) {
    requireReachable();
    m_entries.remove(key);
    co_return;
}

QCoro::Task<> MemorySecureStore::deleteAll(QStringList keep) {
    requireReachable();
    // An empty `keep` clears the hash; names in `keep` without an entry are ignored.
    m_entries.removeIf([&keep](const auto& entry) { return !keep.contains(entry.key()); });
    co_return;
}
