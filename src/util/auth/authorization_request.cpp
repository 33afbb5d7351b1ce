/*
 * Prepares a browser sign-in by the authorisation code flow with PKCE. create draws the secrets,
 * keeps them in the request and hands the public ones to buildUrl, which only assembles text and
 * gives the same address for the same input.
 */
#include "util/auth/authorization_request.h"

#include "util/auth/pkce.h"
#include "util/auth/secure_token.h"
#include "util/http/form_url_encoding.h"

AuthorizationRequest AuthorizationRequest::create(const QString& authorizationEndpoint,
                                                  const QString& clientId,
                                                  const QString& redirectUri) {
    AuthorizationRequest request;
    request.verifier = Pkce::newVerifier();
    request.state = generateSecureToken();
    request.nonce = generateSecureToken();
    // The verifier must exist by now, as the challenge is derived from it. Only the challenge goes
    // into the address; the verifier stays here until the code exchange.
    request.url = buildUrl(authorizationEndpoint, clientId, redirectUri,
                           Pkce::challenge(request.verifier), request.state, request.nonce);
    return request;
}

QString AuthorizationRequest::buildUrl(const QString& authorizationEndpoint,
                                       const QString& clientId, const QString& redirectUri,
                                       const QString& codeChallenge, const QString& state,
                                       const QString& nonce) {
    const FormFields query{
        {u"client_id"_qs, clientId},
        {u"redirect_uri"_qs, redirectUri},
        {u"response_type"_qs, u"code"_qs},
        {u"scope"_qs, u"openid profile email offline_access"_qs},
        {u"code_challenge"_qs, codeChallenge},
        {u"code_challenge_method"_qs, u"S256"_qs},
        {u"state"_qs, state},
        {u"nonce"_qs, nonce},
    };
    // Encoded fields are plain ASCII, so Latin-1 loses nothing. The "?" is added unconditionally,
    // so the endpoint must not carry a query of its own.
    return authorizationEndpoint + u'?' + QString::fromLatin1(FormUrlEncoding::encode(query));
}
