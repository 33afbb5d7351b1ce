/*
 * Decides after an answer whether another request follows it. `follow` first sorts out final
 * answers, then throws for redirects it refuses, and otherwise returns a copy of the sent request
 * aimed at the new address. Nothing is stored here, so the caller has to carry the first URL and
 * the redirect count from hop to hop.
 */
#include "util/http/redirect_rule.h"

namespace {

bool isRedirect(int status) {
    return status == 301 || status == 302 || status == 303 || status == 307 || status == 308;
}

// A new header that carries credentials must be added here, or it travels to other origins.
const QByteArray kCredentialHeaders[] = {"Authorization", "corporationId", "businessId"};

}  // namespace

bool RedirectRule::sameOrigin(const QUrl& a, const QUrl& b) {
    const auto defaultPort = [](const QUrl& url) { return url.scheme() == u"https" ? 443 : 80; };
    return a.scheme().compare(b.scheme(), Qt::CaseInsensitive) == 0 &&
           a.host().compare(b.host(), Qt::CaseInsensitive) == 0 &&
           a.port(defaultPort(a)) == b.port(defaultPort(b));
}

std::optional<OutgoingRequest> RedirectRule::follow(const OutgoingRequest& sent,
                                                    const HResponse& response, const QUrl& firstUrl,
                                                    int redirectsSoFar) {
    if (!isRedirect(response.statusCode) || (sent.method != "GET" && sent.method != "HEAD")) {
        return std::nullopt;
    }
    const QByteArray location = response.header("Location");
    if (location.isEmpty()) {
        return std::nullopt;
    }
    // The count is of redirects already followed: 0 to 4 go on, and at 5 the sixth redirect
    // throws.
    if (redirectsSoFar >= kMaxRedirects) {
        throw RedirectRefused(QStringLiteral("too many redirects"));
    }
    // A relative Location is resolved against the URL just requested, not the first one: `c`
    // received from `/a/b` leads to `/a/c`.
    const QUrl target = sent.url.resolved(QUrl::fromEncoded(location));
    const QString scheme = target.scheme().toLower();
    if (!target.isValid() || (scheme != u"http" && scheme != u"https")) {
        throw RedirectRefused(QStringLiteral("redirect to an unusable address"));
    }
    if (sent.url.scheme().toLower() == u"https" && scheme == u"http") {
        throw RedirectRefused(QStringLiteral("redirect from HTTPS to HTTP refused"));
    }
    OutgoingRequest next = sent;
    next.url = target;
    if (!sameOrigin(target, firstUrl)) {
        for (const QByteArray& name : kCredentialHeaders) {
            next.headers.remove(name);
        }
    }
    return next;
}
