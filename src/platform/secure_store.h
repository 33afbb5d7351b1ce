// The platform's secure per-user key-value store: tokens and the key of the
// encrypted boxes. Entries never touch the disk in the clear; when the store
// cannot be reached every call fails with SecureStoreError (there is no plain
// text fallback).
#pragma once

#include <QCoroTask>
#include <QString>
#include <QStringList>

#include <optional>
#include <stdexcept>

class SecureStoreError : public std::runtime_error {
public:
    explicit SecureStoreError(const QString& what) : std::runtime_error(what.toStdString()) {}
};

class SecureStore {
public:
    virtual ~SecureStore() = default;

    // The stored text, or nothing when the key has no entry.
    virtual QCoro::Task<std::optional<QString>> read(QString key) = 0;
    virtual QCoro::Task<> write(QString key, QString value) = 0;
    // Removing a key without an entry does nothing.
    virtual QCoro::Task<> remove(QString key) = 0;
    // Removes every entry written through this store except those named in `keep`.
    virtual QCoro::Task<> deleteAll(QStringList keep) = 0;
};
