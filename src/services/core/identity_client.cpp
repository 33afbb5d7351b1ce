/*
 * Builds the form for each token or logout request and hands it to postForm, which encodes and
 * sends it under the time limit given for that kind of request. The answer comes back whatever its
 * status, so callers have to check statusCode themselves.
 */
#include "services/core/identity_client.h"

#include <QUrl>

IdentityClient::IdentityClient(SessionContext& session, const AuthSettings& settings)
    : m_endpoints(settings.identityServerUrl, settings.realm)
    , m_clientId(settings.clientId)
    , m_limits(settings.limits)
    , m_client(session) {}

// The verifier must be the one whose challenge went with the authorization request, and the
// redirect URI the same as there; otherwise the server refuses the code.
QCoro::Task<HResponse> IdentityClient::exchangeCode(QString code, QString verifier) {
    return postForm(m_endpoints.token(),
                    {{QStringLiteral("grant_type"), QStringLiteral("authorization_code")},
                     {QStringLiteral("code"), code},
                     {QStringLiteral("redirect_uri"), AuthSettings::redirectUri()},
                     {QStringLiteral("client_id"), m_clientId},
                     {QStringLiteral("code_verifier"), verifier}},
                    m_limits.exchange);
}

QCoro::Task<HResponse> IdentityClient::refresh(QString refreshToken) {
    return postForm(m_endpoints.token(),
                    {{QStringLiteral("grant_type"), QStringLiteral("refresh_token")},
                     {QStringLiteral("refresh_token"), refreshToken},
                     {QStringLiteral("client_id"), m_clientId}},
                    m_limits.refresh);
}

QCoro::Task<HResponse> IdentityClient::logout(QString refreshToken) {
    return postForm(m_endpoints.logout(),
                    {{QStringLiteral("client_id"), m_clientId},
                     {QStringLiteral("refresh_token"), refreshToken}},
                    m_limits.revoke);
}

// Takes its arguments by value because the methods above return the task at once and their locals
// are gone while it runs. The client itself must outlive the task.
QCoro::Task<HResponse> IdentityClient::postForm(QString url, FormFields fields,
                                                std::chrono::milliseconds timeout) {
    HttpHeaders headers;
    headers.set("Content-Type", "application/x-www-form-urlencoded");
    // Strict mode makes a malformed address an invalid QUrl instead of letting Qt correct it.
    OutgoingRequest outgoing{"POST", QUrl(url, QUrl::StrictMode), std::move(headers),
                         FormUrlEncoding::encode(fields), std::nullopt};
    HResponse response = co_await m_client.sendExternal(std::move(outgoing), timeout);
    co_return response;
}
