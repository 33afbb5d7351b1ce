/*
 * Builds the realm's common address once, and each endpoint appends its last step to it.
 */
#include "util/auth/identity_endpoints.h"

#include "util/http/api_path.h"

// Only the realm is escaped, as one path segment; the server address is joined unchanged.
IdentityEndpoints::IdentityEndpoints(const QString& serverUrl, const QString& realm)
    : m_protocolUrl(serverUrl + u"/realms/" + ApiPath::encodeSegment(realm) +
                    u"/protocol/openid-connect") {}

QString IdentityEndpoints::authorization() const {
    return m_protocolUrl + u"/auth";
}

QString IdentityEndpoints::token() const {
    return m_protocolUrl + u"/token";
}

QString IdentityEndpoints::logout() const {
    return m_protocolUrl + u"/logout";
}
