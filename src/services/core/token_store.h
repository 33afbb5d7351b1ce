// The session's entries in the secure store: the three tokens and what a
// sign-in under way keeps for its callback (the PKCE verifier, the state and
// the nonce). Reads of those entries are answered from a copy kept in memory,
// which every write and deletion through this store updates, so the bearer
// header of every request does not cost a keyring round trip. An answer is
// copied only when nothing was written or wiped since it was asked for: an
// older answer that arrives late never stands in for what the store holds.
// Nothing here is ever logged.
#pragma once

#include <QCoroTask>
#include <QHash>
#include <QString>
#include <QStringList>

#include <optional>

#include "platform/secure_store.h"

class TokenStore {
public:
    static const QString kAccessToken;
    static const QString kRefreshToken;
    static const QString kIdToken;
    static const QString kCodeVerifier;
    static const QString kSignInState;
    static const QString kSignInNonce;

    explicit TokenStore(SecureStore& store) : m_store(store) {}

    QCoro::Task<std::optional<QString>> read(QString key);
    // Nothing deletes the entry.
    QCoro::Task<> write(QString key, std::optional<QString> value);
    // Forgets the sign-in under way: verifier, state and nonce.
    QCoro::Task<> deleteSignIn();
    // Wipes the whole secure store but the entries named in `keep`.
    QCoro::Task<> deleteAll(QStringList keep);

private:
    static bool isCached(const QString& key);

    SecureStore& m_store;
    QHash<QString, std::optional<QString>> m_copies;
    // Counts the writes and wipes asked for.
    quint64 m_changes = 0;
};
