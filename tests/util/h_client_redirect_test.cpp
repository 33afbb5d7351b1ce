/*
 * Checks how the client treats redirect answers, first through whole requests against local
 * servers and then by calling RedirectRule directly on URLs that need no server. The session is
 * filled before each server test, so a header missing from a recorded request was taken off on the
 * way. Within one origin the credentials stay, towards another they are dropped, and a write gets
 * the redirect itself as its answer.
 */
#include <gtest/gtest.h>

#include "support/run_coroutine.h"
#include "support/test_server_fixture.h"
#include "util/http/h_client.h"
#include "util/http/network_exception.h"
#include "util/http/redirect_rule.h"

namespace {

class Redirects : public TestServerFixture {
protected:
    Redirects() {
        session.token = u"secret"_qs;
        session.corporationId = u"c1"_qs;
        session.businessId = u"b1"_qs;
    }
    // Built before the constructor body fills the session, which works because the client reads
    // the session at each call.
    HClient client{session};
};

TEST_F(Redirects, WithinTheSameOriginKeepTheCredentials) {
    server.script("GET", "/old",
                  ScriptedResponse::redirect(302, server.baseUrl() + "/corporation"));
    server.seed("/corporation", {{{"id", "c1"}}});
    const HResponse response = runCoroutine(client.get(u"/old"_qs));
    EXPECT_EQ(response.statusCode, 200);
    EXPECT_EQ(server.lastRequest().target, "/corporation");
    EXPECT_EQ(server.lastRequest().header("Authorization"), "Bearer secret");
    EXPECT_EQ(server.lastRequest().header("businessId"), "b1");
}

TEST_F(Redirects, ToAnotherOriginNeverCarryTheTokenOrTheTenantHeaders) {
    // A second server has its own base address and therefore counts as another origin.
    TestAppServer other;
    other.seed("/files", {});
    server.script("GET", "/download", ScriptedResponse::redirect(307, other.baseUrl() + "/files"));
    const HResponse response = runCoroutine(client.get(u"/download"_qs));
    EXPECT_EQ(response.statusCode, 200);
    const RecordedRequest request = other.lastRequest();
    EXPECT_FALSE(request.hasHeader("Authorization"));
    EXPECT_FALSE(request.hasHeader("corporationId"));
    EXPECT_FALSE(request.hasHeader("businessId"));
    // Only the credentials and tenant headers are dropped; the rest of the request travels on.
    EXPECT_EQ(request.header("Content-Type"), "application/json");
}

TEST_F(Redirects, AreNotFollowedForWritesAndEndAfterFiveHops) {
    server.script("POST", "/write",
                  ScriptedResponse::redirect(302, server.baseUrl() + "/elsewhere"));
    EXPECT_EQ(runCoroutine(client.post(u"/write"_qs, Json::object())).statusCode, 302);
    // One request in all: the Location was never visited.
    EXPECT_EQ(server.requestCount(), 1u);

    // The -1 keeps this answer in place for each request of the loop, where a script without a
    // count is used up by one.
    server.script("GET", "/loop", ScriptedResponse::redirect(301, "/loop"), -1);
    try {
        runCoroutine(client.get(u"/loop"_qs));
        FAIL() << "expected a redirect failure";
    } catch (const NetworkException& e) {
        EXPECT_EQ(e.kind(), NetworkException::Kind::Protocol);
    }
    // One for the write, one for the first GET, then one for each redirect followed; with five
    // hops that makes 7.
    EXPECT_EQ(server.requestCount(), 1u + 1u + RedirectRule::kMaxRedirects);
    EXPECT_FALSE(reachability.reachable());
}

TEST(RedirectRule, RefusesToLeaveHttpsForHttpAndComparesWholeOrigins) {
    OutgoingRequest sent{
        "GET", QUrl(u"https://api.example.com/a"_qs), {{"Authorization", "Bearer t"}}, {}, {}};
    HResponse downgrade{302, {{"Location", "http://api.example.com/b"}}, {}};
    // Same host, but the scheme falls from https to http, so the rule throws instead of sending
    // the token unencrypted.
    EXPECT_THROW(RedirectRule::follow(sent, downgrade, sent.url, 0), NetworkException);

    // Equal although the host differs in case and only one side names a port, since 443 is the
    // default for https.
    EXPECT_TRUE(RedirectRule::sameOrigin(QUrl(u"https://A.example.com/x"_qs),
                                         QUrl(u"https://a.example.com:443/y"_qs)));
    EXPECT_FALSE(RedirectRule::sameOrigin(QUrl(u"https://a.example.com"_qs),
                                          QUrl(u"https://a.example.com:8443"_qs)));
    EXPECT_FALSE(RedirectRule::sameOrigin(QUrl(u"https://a.example.com"_qs),
                                          QUrl(u"https://b.example.com"_qs)));

    // A Location without a host is resolved against the address just sent: scheme and host stay,
    // path and query are replaced. The origin is unchanged, so the token stays too.
    HResponse relative{308, {{"Location", "/b?x=1"}}, {}};
    const auto next = RedirectRule::follow(sent, relative, sent.url, 0);
    ASSERT_TRUE(next.has_value());
    EXPECT_EQ(next->url.toString(), u"https://api.example.com/b?x=1");
    EXPECT_EQ(next->headers.value("Authorization"), QByteArray("Bearer t"));
}

}  // namespace
