#pragma once

#include <QStringList>

#include <cstdint>
#include <functional>
#include <vector>

#include "platform/secure_store.h"
#include "util/async_mutex.h"

// The one key of every encrypted box: 32 random bytes kept in the secure store
// as base64url text with padding, made on first need. Requests run one at a
// time, so two first needs cannot make two keys.
//
// A key is never overwritten. An entry that does not decode to 32 bytes is
// kept under another name ("quorv_financial_box_key.unreadable-N") before a
// new key takes its place, and a new key is written only after `beforeNewKey`
// has moved every box that the lost key encrypted out of the way.
class BoxKeySource {
public:
    using BeforeNewKey = std::function<void()>;

    explicit BoxKeySource(SecureStore& secureStore, BeforeNewKey beforeNewKey = {})
        : m_secureStore(secureStore), m_beforeNewKey(std::move(beforeNewKey)) {}

    // Throws SecureStoreError when the secure store cannot be used.
    QCoro::Task<std::vector<uint8_t>> key();
    // The entries under which unreadable keys were kept.
    QCoro::Task<QStringList> keptEntries();

    static QString encode(const std::vector<uint8_t>& key);
    // Nothing unless the text is base64url of exactly 32 bytes.
    static std::optional<std::vector<uint8_t>> decode(const QString& text);
    static QString keptEntryName(int n);

private:
    QCoro::Task<> keepUnreadable(QString text);

    SecureStore& m_secureStore;
    BeforeNewKey m_beforeNewKey;
    AsyncMutex m_mutex;
};
