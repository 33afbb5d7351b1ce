#pragma once

#include <QString>

#include "platform/secure_store.h"
#include "util/async_mutex.h"

namespace QKeychain {
class Job;
}

// The secure store over the system keyring (Secret Service on Linux, the
// Credential Manager on Windows) through qtkeychain, never with its plain-text
// fallback. The keyring cannot list a service's entries, so the names written
// are kept in one more entry, which deleteAll walks. Calls run one at a time.
class KeychainSecureStore : public SecureStore {
public:
    // Entries are stored under `service` (one per application).
    explicit KeychainSecureStore(QString service);

    QCoro::Task<std::optional<QString>> read(QString key) override;
    QCoro::Task<> write(QString key, QString value) override;
    QCoro::Task<> remove(QString key) override;
    QCoro::Task<> deleteAll(QStringList keep) override;

    // The entry that lists the names written; callers cannot use it.
    static constexpr const char* kIndexKey = ".velkora-keys";

private:
    QCoro::Task<std::optional<QString>> readEntry(QString key);
    QCoro::Task<> writeEntry(QString key, QString value);
    QCoro::Task<> removeEntry(QString key);
    QCoro::Task<QStringList> readIndex();
    static QCoro::Task<> finish(QKeychain::Job& job);
    static void refuseIndexKey(const QString& key);

    QString m_service;
    AsyncMutex m_mutex;
};
