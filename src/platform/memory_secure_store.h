#pragma once

#include <QHash>

#include "platform/secure_store.h"

// A secure store held in memory, for tests. It can be made unreachable, after
// which every call fails as a missing keyring does.
class MemorySecureStore : public SecureStore {
public:
    QCoro::Task<std::optional<QString>> read(QString key) override;
    QCoro::Task<> write(QString key, QString value) override;
    QCoro::Task<> remove(QString key) override;
    QCoro::Task<> deleteAll(QStringList keep) override;

    void setReachable(bool reachable) { m_reachable = reachable; }
    const QHash<QString, QString>& entries() const { return m_entries; }
    int writeCount() const { return m_writes; }

private:
    void requireReachable() const;

    QHash<QString, QString> m_entries;
    bool m_reachable = true;
    int m_writes = 0;
};
