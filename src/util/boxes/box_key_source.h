#pragma once

#include <cstdint>
#include <vector>

#include "platform/secure_store.h"
#include "util/async_mutex.h"

// The one key of every encrypted box: 32 random bytes kept in the secure store
// as base64url text with padding, made on first need. A stored text that does
// not decode to 32 bytes counts as no key. Requests run one at a time, so two
// first needs cannot make two keys.
class BoxKeySource {
public:
    explicit BoxKeySource(SecureStore& secureStore) : m_secureStore(secureStore) {}

    // Throws SecureStoreError when the secure store cannot be used.
    QCoro::Task<std::vector<uint8_t>> key();

    static QString encode(const std::vector<uint8_t>& key);
    // Nothing unless the text is base64url of exactly 32 bytes.
    static std::optional<std::vector<uint8_t>> decode(const QString& text);

private:
    SecureStore& m_secureStore;
    AsyncMutex m_mutex;
};
