// Where the session signs in: the identity server's base address (scheme and
// host, no trailing slash), this application's realm and public client id
// there, and the application server used when the identity token names none.
// The running program takes them from the build settings; tests point them at
// their own peers.
#pragma once

#include <QString>

#include <chrono>

// How long the session waits for the identity server's answers and for the
// steps of a sign-out that may not hold it up.
struct SessionTimeLimits {
    std::chrono::milliseconds exchange{20000};
    std::chrono::milliseconds refresh{15000};
    std::chrono::milliseconds revoke{8000};
    std::chrono::milliseconds pushUnregister{5000};
    std::chrono::milliseconds signOutReplay{8000};
};

struct AuthSettings {
    QString identityServerUrl;
    QString realm;
    QString clientId;
    QString defaultServerUrl;
    SessionTimeLimits limits{};

    // The redirect URI registered for the client; callbacks come back on it.
    static QString redirectUri() { return QStringLiteral("velkora://callback"); }

    // The values fixed in the build (cmake/VelkoraAppConfig.cmake).
    static AuthSettings fromBuild();
};
