// The session's requests to the identity server's token and logout endpoints:
// form-encoded POSTs (Content-Type without a character set) with this
// application's public client id, each within its own time limit.
#pragma once

#include <QCoroTask>
#include <QString>

#include <chrono>

#include "services/core/auth_settings.h"
#include "util/auth/identity_endpoints.h"
#include "util/http/form_url_encoding.h"
#include "util/http/h_client.h"

class IdentityClient {
public:
    IdentityClient(SessionContext& session, const AuthSettings& settings);

    const IdentityEndpoints& endpoints() const { return m_endpoints; }

    QCoro::Task<HResponse> exchangeCode(QString code, QString verifier);
    QCoro::Task<HResponse> refresh(QString refreshToken);
    QCoro::Task<HResponse> logout(QString refreshToken);

private:
    QCoro::Task<HResponse> postForm(QString url, FormFields fields,
                                    std::chrono::milliseconds timeout);

    IdentityEndpoints m_endpoints;
    QString m_clientId;
    SessionTimeLimits m_limits;
    HClient m_client;
};
