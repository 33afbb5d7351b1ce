#pragma once

#include <QUrl>

#include <optional>

#include "util/http/h_response.h"
#include "util/http/network_exception.h"
#include "util/http/outgoing_request.h"

// A redirect that the rules do not follow (too many, to an unusable address,
// from HTTPS to HTTP).
class RedirectRefused : public NetworkException {
public:
    explicit RedirectRefused(const QString& detail) : NetworkException(Kind::Protocol, detail) {}
};

// Which redirects are followed, and with what. Only GET and HEAD follow (other
// methods get the redirect answer itself), at most kMaxRedirects times, never
// from HTTPS to HTTP, and the credentials (bearer token, tenant headers) never
// travel to another origin than the first request's.
class RedirectRule {
public:
    static constexpr int kMaxRedirects = 5;

    // The request to send next, or nothing when `response` is the final answer.
    // Throws RedirectRefused for a redirect that must not be followed.
    static std::optional<OutgoingRequest> follow(const OutgoingRequest& sent,
                                                 const HResponse& response, const QUrl& firstUrl,
                                                 int redirectsSoFar);

    static bool sameOrigin(const QUrl& a, const QUrl& b);
};
