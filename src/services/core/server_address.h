// Which application server addresses the session accepts from an identity
// token. The token chooses where every request, bearer token included, goes,
// so only an absolute https URL with a host is taken, without user-info, query
// or fragment; plain http only for a loopback host.
#pragma once

#include <QString>

class ServerAddress {
public:
    static bool isAcceptable(const QString& url);
};
