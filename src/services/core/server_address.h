// Which application server addresses the session accepts from an identity
// token. The token chooses where every request, bearer token included, goes,
// so only an absolute https URL with a host is taken, without user-info, query
// or fragment; plain http only for a loopback host.
#pragma once

#include <QString>

class ServerAddress {
public:
    static bool isAcceptable(const QString& url);

    // One spelling per server, for comparing addresses: trimmed, scheme and
    // host in lower case, the scheme's default port dropped, no trailing
    // slashes (so an empty path). The path keeps its case. Text that is no
    // URL is only trimmed, lower-cased and stripped of trailing slashes.
    static QString normalized(const QString& url);
    static bool sameServer(const QString& a, const QString& b) {
        return normalized(a) == normalized(b);
    }
};
