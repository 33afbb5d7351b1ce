#pragma once

#include <QString>

// The identity server's endpoints for one realm: the server's base address
// (scheme and host, no trailing slash), "/realms/", the realm, then the path of
// the endpoint below "/protocol/openid-connect".
class IdentityEndpoints {
public:
    IdentityEndpoints(const QString& serverUrl, const QString& realm);

    QString authorization() const;  // the sign-in page
    QString token() const;          // code exchange and refresh
    QString logout() const;         // ends the session of a refresh token

private:
    QString m_protocolUrl;
};
