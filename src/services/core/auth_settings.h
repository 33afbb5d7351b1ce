// Where the session signs in: the identity server's base address (scheme and
// host, no trailing slash), this application's realm and public client id
// there, and the application server used when the identity token names none.
// The running program takes them from the build settings; tests point them at
// their own peers.
#pragma once

#include <QString>

struct AuthSettings {
    QString identityServerUrl;
    QString realm;
    QString clientId;
    QString defaultServerUrl;

    // The redirect URI registered for the client; callbacks come back on it.
    static QString redirectUri() { return QStringLiteral("velkora://callback"); }

    // The values fixed in the build (cmake/VelkoraAppConfig.cmake).
    static AuthSettings fromBuild();
};
