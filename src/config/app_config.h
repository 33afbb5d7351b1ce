// Application settings fixed at build time, and the server base URL that the
// session replaces after sign-in.
#pragma once

#include <QString>

class AppConfig {
public:
    // The default application server: an HTTPS URL without a trailing slash
    // (build setting VELKORA_DEFAULT_SERVER_URL).
    static QString defaultServerUrl();

    // The process-wide base URL every request is made against, read at the
    // moment of each call. Starts as the default server.
    static QString baseUrl();
    static void setBaseUrl(const QString& url);
};
