/*
 * Takes one session through sign-in, refresh and sign-out against an OpenID provider in its own
 * process, while the fixture's application server still holds the business data. The `baseUrl`
 * claim ties the two together. The first access token and the later refresh token are kept aside
 * between steps, so that the checks can compare with or reuse what the session has since replaced
 * or deleted.
 */
#include <gtest/gtest.h>

#include "auth_fixture.h"
#include "support/browser_session.h"
#include "support/form_post.h"
#include "support/gtest_printers.h"
#include "support/oidc_provider_process.h"
#include "support/run_coroutine.h"
#include "util/auth/jwt.h"

namespace {

using RealProvider = AuthFixture;

// The whole sign-in against a real OpenID provider: the page the launcher got
// is signed in through as a browser would, the link it ends with goes to the
// session's callback handling, then a refresh and a sign-out.
TEST_F(RealProvider, SignsInRefreshesAndSignsOut) {
    if (OidcProviderProcess::nodeProgram().isEmpty()) {
        GTEST_SKIP() << "Node.js is not installed (scripts/setup installs it)";
    }
    // The provider issues tokens on the wall clock.
    clock.set(SystemClock().microsecondsSinceEpoch());
    seedTenant();
    OidcProviderProcess provider({.claims = {{"baseUrl", server.baseUrl()}, {"roles", {"admin"}}}});
    provider.start();
    // The fallback address cannot resolve, as `.invalid` is a reserved domain, so the lists below
    // load only if the session takes its server from the claim.
    restartWith({provider.serverUrl(), provider.options().realm, provider.options().clientId,
                 u"https://default.invalid"_qs});

    runCoroutine(auth->login());
    ASSERT_EQ(opener.opened.size(), 1);
    BrowserSession browser(provider.options().username, provider.options().password);
    const QString link =
        runCoroutine(browser.signIn(opener.opened.front().toString(QUrl::FullyEncoded)));
    ASSERT_TRUE(link.startsWith(u"velkora://callback?"_qs)) << link.toStdString();

    ASSERT_TRUE(runCoroutine(auth->exchangeCodeForToken(QUrl(link))))
        << console.lines().join(u'\n').toStdString();
    EXPECT_TRUE(auth->isLoggedIn());
    EXPECT_TRUE(auth->isAdmin());
    EXPECT_EQ(auth->user()->username, u"ayse.kaya"_qs);
    EXPECT_EQ(auth->user()->lastName, u"Kaya"_qs);
    // seedTenant() gives three corporations and four businesses; c3 and b4 are passive and drop
    // out.
    EXPECT_EQ(auth->corporations().size(), 2u);
    EXPECT_EQ(auth->businesses().size(), 3u);
    EXPECT_EQ(serverRequests("/business/grid").size(), 1u) << "the token's server is used";
    for (const char* key : {"access_token", "refresh_token", "id_token"}) {
        EXPECT_FALSE(secureStore.entries().value(QLatin1String(key)).isEmpty()) << key;
    }
    EXPECT_FALSE(secureStore.entries().contains(u"pkce_code_verifier"_qs));
    const QString firstAccess = secureStore.entries().value(u"access_token"_qs);
    EXPECT_EQ(Jwt::payload(firstAccess)["roles"], Json({"admin"}));

    ASSERT_TRUE(runCoroutine(auth->refreshToken())) << console.lines().join(u'\n').toStdString();
    EXPECT_NE(secureStore.entries().value(u"access_token"_qs), firstAccess);
    EXPECT_TRUE(auth->isLoggedIn());
    // Read after the refresh, to have the session's latest token, and before the sign-out empties
    // the store.
    const QString refresh = secureStore.entries().value(u"refresh_token"_qs);

    runCoroutine(auth->logout());
    EXPECT_FALSE(auth->isLoggedIn());
    EXPECT_TRUE(secureStore.entries().isEmpty());
    EXPECT_TRUE(console.linesStartingWith(u"Keycloak oturum"_qs).isEmpty())
        << console.lines().join(u'\n').toStdString();
    // An empty local store does not show that the provider took part. Sending the kept token again
    // does: a session still alive there would answer with new tokens instead of 400.
    const FormAnswer afterLogout = runCoroutine(
        postForm(provider.endpoints().token(), {{u"grant_type"_qs, u"refresh_token"_qs},
                                                {u"refresh_token"_qs, refresh},
                                                {u"client_id"_qs, provider.options().clientId}}));
    EXPECT_EQ(afterLogout.status, 400) << "the provider ended the session";
}

}  // namespace
