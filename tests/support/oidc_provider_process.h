// The real OpenID provider of tests/peers/oidc, run by Node.js for a test: a
// public client with PKCE, the redirect velkora://callback, one test user with
// the application's extra claims, and the realm-style endpoint paths. Started
// on a free port of 127.0.0.1; stopped, by its process id, with this object.
#pragma once

#include <QProcess>
#include <QString>

#include "util/auth/identity_endpoints.h"
#include "util/json.h"

class OidcProviderProcess {
public:
    struct Options {
        QString clientId = u"velkora-desktop"_qs;
        QString realm = u"velkora"_qs;
        QString username = u"ayse.kaya"_qs;
        QString password = u"gizli-parola-1"_qs;
        // Replace or add claims of the test user ("baseUrl", "roles", ...).
        Json claims = Json::object();
        int accessTokenSeconds = 300;
        int refreshTokenSeconds = 3600;
    };

    // The Node.js program, or empty when Node.js is not installed.
    static QString nodeProgram();

    OidcProviderProcess() : OidcProviderProcess(Options{}) {}
    explicit OidcProviderProcess(Options options);
    ~OidcProviderProcess();
    OidcProviderProcess(const OidcProviderProcess&) = delete;
    OidcProviderProcess& operator=(const OidcProviderProcess&) = delete;

    // Starts the provider and waits until it listens. Throws std::runtime_error
    // with what the program printed when it does not come up.
    void start();
    void stop();

    const Options& options() const { return m_options; }
    // "http://127.0.0.1:<port>", the identity server's base address.
    QString serverUrl() const;
    IdentityEndpoints endpoints() const { return IdentityEndpoints(serverUrl(), m_options.realm); }

private:
    Options m_options;
    QProcess m_process;
    int m_port = 0;
};
