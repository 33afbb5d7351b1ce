/*
 * Runs a complete sign-in with the authorisation code flow against a provider started as a
 * separate process. The request built by AuthorizationRequest goes to a scripted browser, which
 * fills in the login form and returns the callback link. The code in that link and the request's
 * verifier are then exchanged for tokens, whose claims are read with Jwt. The order matters, as
 * each step needs values from the one before.
 */
#include <gtest/gtest.h>

#include <QRegularExpression>
#include <QUrl>
#include <QUrlQuery>

#include "support/browser_session.h"
#include "support/form_post.h"
#include "support/gtest_printers.h"
#include "support/oidc_provider_process.h"
#include "support/run_coroutine.h"
#include "util/auth/authorization_request.h"
#include "util/auth/jwt.h"

namespace {

// One sign-in against a real OpenID provider: the authorisation URL, PKCE pair,
// state and nonce our code builds are accepted, the provider's login form
// leads back to the application's scheme (the program is the provider's own
// client: no consent is asked), and the tokens carry the claims the session reads.
TEST(RealOpenIdProvider, SignsInWithOurPkceAndIssuesTheSessionsClaims) {
    // The provider runs on Node.js; without it the test is reported as skipped, not failed.
    if (OidcProviderProcess::nodeProgram().isEmpty()) {
        GTEST_SKIP() << "Node.js is not installed (scripts/setup installs it)";
    }
    OidcProviderProcess provider(
        {.claims = {{"baseUrl", "https://tenant.example.com"}, {"roles", {"admin"}}}});
    provider.start();
    const auto request =
        AuthorizationRequest::create(provider.endpoints().authorization(),
                                     provider.options().clientId, u"velkora://callback"_qs);

    BrowserSession browser(provider.options().username, provider.options().password);
    const QString link = runCoroutine(browser.signIn(request.url));
    // Stops here on any other link, as the code and state below are taken from its query.
    ASSERT_TRUE(link.startsWith(u"velkora://callback?")) << link.toStdString();
    const QUrlQuery callback(QUrl(link).query());
    EXPECT_EQ(callback.queryItemValue(u"state"_qs), request.state);
    // Picks out the visited addresses to which a form was sent. Exactly one means the login alone;
    // a consent page would add a second.
    const QStringList formsSent =
        browser.visited().filter(QRegularExpression(u"/interaction/[^/]+/\\w+$"_qs));
    EXPECT_EQ(formsSent.size(), 1) << formsSent.join(u' ').toStdString();

    // A lambda because the same request is sent twice. The code is fully decoded, so percent
    // escapes from the link don't end up in the posted value.
    const auto exchangeCode = [&] {
        return runCoroutine(
            postForm(provider.endpoints().token(),
                     {{u"grant_type"_qs, u"authorization_code"_qs},
                      {u"code"_qs, callback.queryItemValue(u"code"_qs, QUrl::FullyDecoded)},
                      {u"redirect_uri"_qs, u"velkora://callback"_qs},
                      {u"client_id"_qs, provider.options().clientId},
                      {u"code_verifier"_qs, request.verifier}}));
    };
    const FormAnswer answer = exchangeCode();
    ASSERT_EQ(answer.status, 200) << answer.body.toStdString();
    const Json tokens = answer.json();
    ASSERT_TRUE(tokens["refresh_token"].is_string());

    const Json identity = Jwt::payload(QString::fromStdString(tokens["id_token"]));
    EXPECT_FALSE(identity["sub"].get<std::string>().empty());
    EXPECT_EQ(identity["preferred_username"], "ayse.kaya");
    EXPECT_EQ(identity["name"], "Ayşe");
    EXPECT_EQ(identity["lastName"], "Kaya");
    EXPECT_EQ(identity["email"], "ayse.kaya@example.com");
    EXPECT_TRUE(identity["picture"].is_string());
    EXPECT_EQ(identity["baseUrl"], "https://tenant.example.com");
    // The nonce sent with the request comes back in the identity token, which ties that token to
    // this sign-in.
    EXPECT_EQ(identity["nonce"], request.nonce.toStdString());

    const QString accessToken = QString::fromStdString(tokens["access_token"]);
    const Json access = Jwt::payload(accessToken);
    // Both tokens must name the same subject. The roles and groups are looked for in the access
    // token, the personal details in the identity token.
    EXPECT_EQ(access["sub"], identity["sub"]);
    EXPECT_EQ(access["roles"], Json({"admin"}));
    EXPECT_TRUE(access["groups"].is_array());
    EXPECT_FALSE(Jwt::isExpired(accessToken));

    // Repeats the exchange with the same verifier and redirect address, so the refusal can only
    // come from the code having been used.
    const FormAnswer replay = exchangeCode();
    EXPECT_EQ(replay.status, 400) << "a code is good once";
}

}  // namespace
