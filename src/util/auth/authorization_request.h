// One sign-in under way: the authorisation page to open in the browser, and what
// stays behind for the callback: the PKCE verifier for the code exchange and the
// random state (and nonce) that tell our own callback from a forged or stale one.
#pragma once

#include <QString>

struct AuthorizationRequest {
    QString verifier;
    QString state;
    QString nonce;
    QString url;

    // A new request with a fresh verifier, state and nonce.
    static AuthorizationRequest create(const QString& authorizationEndpoint,
                                       const QString& clientId, const QString& redirectUri);

    // The endpoint, "?", then client_id, redirect_uri, response_type "code",
    // scope "openid profile email offline_access", code_challenge,
    // code_challenge_method "S256", state and nonce, in this order; each key and
    // value a URI query component (the scope's spaces become "+").
    static QString buildUrl(const QString& authorizationEndpoint, const QString& clientId,
                            const QString& redirectUri, const QString& codeChallenge,
                            const QString& state, const QString& nonce);
};
