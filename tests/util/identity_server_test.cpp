/*
 * Plays the sign-in flow against a local identity server, with a scripted browser in the user's
 * place. A test opens the authorization address, reads the code or the error from the callback
 * link, and posts the code with its verifier to the token endpoint. The tokens that come back are
 * decoded to compare their claims, and the refresh tokens are used again to check expiry and
 * logout. The last test looks only at how an RS256 token is built.
 */
#include <gtest/gtest.h>

#include <QUrl>
#include <QUrlQuery>

#include "peers/test_identity_server.h"
#include "support/browser_session.h"
#include "support/form_post.h"
#include "support/gtest_printers.h"
#include "support/run_coroutine.h"
#include "util/auth/authorization_request.h"
#include "util/auth/identity_endpoints.h"
#include "util/auth/jwt.h"
#include "util/auth/pkce.h"
#include "util/base64_url.h"

namespace {

// Decodes percent escapes completely. A missing key gives an empty string, which the tests use to
// show that no code was handed out.
QString queryValue(const QString& link, const char* key) {
    return QUrlQuery(QUrl(link)).queryItemValue(QString::fromLatin1(key), QUrl::FullyDecoded);
}

// The at() call throws when the answer lacks the token, so a failed exchange stops here and does
// not go on with empty claims.
Json claimsOf(const Json& tokenAnswer, const char* key) {
    return Jwt::payload(QString::fromStdString(tokenAnswer.at(key).get<std::string>()));
}

// The sign-in utilities against the scripted identity server: what the session
// will send, and what the peer checks and answers.
class IdentityPeer : public ::testing::Test {
protected:
    // The order of these three members matters: the endpoints need the server's address, and the
    // request needs the endpoints.
    TestIdentityServer identity;
    IdentityEndpoints endpoints{QString::fromStdString(identity.baseUrl()), u"velkora"_qs};
    AuthorizationRequest request = AuthorizationRequest::create(
        endpoints.authorization(), u"velkora-desktop"_qs, u"velkora://callback"_qs);

    // Returns the link on the application's own scheme at which the sign-in ends, with the result
    // in its query.
    QString browseTo(const QString& url) {
        BrowserSession browser(u"ayse.kaya"_qs, u"unused"_qs);
        return runCoroutine(browser.signIn(url));
    }

    // The redirect address and client id repeat those of the authorization request. The verifier
    // is a parameter so that a test can present a wrong one, and a refusal comes back as a status,
    // not as an exception.
    FormAnswer exchange(const QString& code, const QString& verifier) {
        return runCoroutine(
            postForm(endpoints.token(), {{u"grant_type"_qs, u"authorization_code"_qs},
                                         {u"code"_qs, code},
                                         {u"redirect_uri"_qs, u"velkora://callback"_qs},
                                         {u"client_id"_qs, u"velkora-desktop"_qs},
                                         {u"code_verifier"_qs, verifier}}));
    }

    FormAnswer refresh(const std::string& refreshToken) {
        return runCoroutine(postForm(endpoints.token(),
                                     {{u"grant_type"_qs, u"refresh_token"_qs},
                                      {u"refresh_token"_qs, QString::fromStdString(refreshToken)},
                                      {u"client_id"_qs, u"velkora-desktop"_qs}}));
    }
};

TEST_F(IdentityPeer, CodeFlowWithPkceIssuesTheUsersClaims) {
    identity.setUser({{"sub", "u-7"},
                      {"preferred_username", "ayse.kaya"},
                      {"name", "Ayşe"},
                      {"lastName", "Kaya"},
                      {"baseUrl", "https://tenant.example.com"},
                      {"roles", {"admin", "user"}},
                      {"groups", {"/BUSINESS_b1/PdksManager/manager"}}});
    // Two different lifetimes, so that a mix-up between access and refresh token would show in the
    // differences checked below.
    identity.setLifetimes(std::chrono::seconds(120), std::chrono::seconds(600));
    const QString link = browseTo(request.url);
    ASSERT_TRUE(link.startsWith(u"velkora://callback?"));
    // The state must come back unchanged, as it ties the callback to this request.
    EXPECT_EQ(queryValue(link, "state"), request.state);

    const FormAnswer answer = exchange(queryValue(link, "code"), request.verifier);
    ASSERT_EQ(answer.status, 200) << answer.body.toStdString();
    const Json tokens = answer.json();
    const Json identityClaims = claimsOf(tokens, "id_token");
    EXPECT_EQ(identityClaims["sub"], "u-7");
    EXPECT_EQ(identityClaims["name"], "Ayşe");
    EXPECT_EQ(identityClaims["baseUrl"], "https://tenant.example.com");
    EXPECT_EQ(identityClaims["nonce"], request.nonce.toStdString());
    // Roles travel in the access token only, though both tokens describe the same user.
    EXPECT_FALSE(identityClaims.contains("roles"));
    const Json accessClaims = claimsOf(tokens, "access_token");
    EXPECT_EQ(accessClaims["sub"], "u-7");
    EXPECT_EQ(accessClaims["roles"], Json({"admin", "user"}));
    EXPECT_EQ(accessClaims["groups"], Json({"/BUSINESS_b1/PdksManager/manager"}));
    // Compares the distance between expiry and issue, so the result does not depend on the clock.
    EXPECT_EQ(accessClaims["exp"].get<int64_t>() - accessClaims["iat"].get<int64_t>(), 120);
    const Json refreshClaims = claimsOf(tokens, "refresh_token");
    EXPECT_EQ(refreshClaims["exp"].get<int64_t>() - refreshClaims["iat"].get<int64_t>(), 600);

    const RecordedRequest sent = identity.lastRequest();
    EXPECT_EQ(sent.header("Content-Type"), "application/x-www-form-urlencoded");
    EXPECT_EQ(sent.formField("code_verifier"), request.verifier.toStdString());
    EXPECT_EQ(identity.exchangedCodes(), 1);
}

TEST_F(IdentityPeer, AWrongVerifierIsRefusedAndSpendsTheCode) {
    const QString code = queryValue(browseTo(request.url), "code");
    // A fresh verifier does not match the challenge sent with the request.
    const FormAnswer wrong = exchange(code, Pkce::newVerifier());
    EXPECT_EQ(wrong.status, 400);
    EXPECT_EQ(wrong.json()["error"], "invalid_grant");
    // Now the verifier is right, but the failed attempt has used up the code.
    EXPECT_EQ(exchange(code, request.verifier).status, 400);
    // The counter takes in successful exchanges only, so two refused ones leave it at 0.
    EXPECT_EQ(identity.exchangedCodes(), 0);
}

TEST_F(IdentityPeer, ARequestWithoutChallengeReturnsAnErrorToTheApplication) {
    // Written by hand because AuthorizationRequest would add the challenge. The redirect address
    // is percent-encoded to keep its colon and slashes inside the query value.
    const QString url = endpoints.authorization() +
                        u"?client_id=velkora-desktop&redirect_uri=velkora%3A%2F%2Fcallback"
                        "&response_type=code&state=s-1";
    const QString link = browseTo(url);
    EXPECT_EQ(queryValue(link, "error"), u"invalid_request");
    EXPECT_EQ(queryValue(link, "state"), u"s-1");
    EXPECT_TRUE(queryValue(link, "code").isEmpty());
}

TEST_F(IdentityPeer, RefreshWorksUntilLogoutOrExpiry) {
    // Fixes the server's clock, so the issue time can be compared with an exact number.
    identity.setNow(1800000000);
    const auto session = identity.issueTokens();
    const FormAnswer refreshed = refresh(session.refreshToken);
    ASSERT_EQ(refreshed.status, 200) << refreshed.body.toStdString();
    EXPECT_EQ(claimsOf(refreshed.json(), "access_token")["iat"], 1800000000);

    // One second past 1800 since the issue, with the server's default lifetimes in force.
    identity.setNow(1800000000 + 1800 + 1);
    EXPECT_EQ(refresh(session.refreshToken).status, 400) << "past its lifetime";

    // The clock goes back to the time of issue; otherwise the refusals below could come from
    // expiry and not from the logout.
    identity.setNow(1800000000);
    const FormAnswer logout = runCoroutine(postForm(
        endpoints.logout(), {{u"client_id"_qs, u"velkora-desktop"_qs},
                             {u"refresh_token"_qs, QString::fromStdString(session.refreshToken)}}));
    EXPECT_EQ(logout.status, 204);
    EXPECT_FALSE(identity.isSessionActive(session.refreshToken));
    // This token came from the refresh, while the logout named the first one. Both belong to one
    // session, so both must stop working.
    const std::string later = refreshed.json()["refresh_token"];
    EXPECT_FALSE(identity.isSessionActive(later)) << "the logout ends the whole session";
    EXPECT_EQ(refresh(later).status, 400);
}

TEST_F(IdentityPeer, ScriptedAnswersTakeThePlaceOfTheEndpoint) {
    const auto session = identity.issueTokens();
    // Takes effect once: the next refresh gets the 503 and the one after it reaches the real
    // endpoint again.
    identity.script("POST", identity.tokenPath(),
                    ScriptedResponse::json(503, {{"error", "temporarily_unavailable"}}));
    EXPECT_EQ(refresh(session.refreshToken).status, 503);
    EXPECT_EQ(refresh(session.refreshToken).status, 200);
    identity.stop();
    // Status 0 stands for no HTTP answer at all, as nothing accepts the connection any more.
    EXPECT_EQ(refresh(session.refreshToken).status, 0) << "refused once stopped";
}

TEST(IdentityPeerSigning, Rs256TokensSayHowTheyAreSigned) {
    TestIdentityServer identity(TestIdentityServer::Options{.algorithm = JwtAlgorithm::Rs256});
    const auto tokens = identity.issueTokens();
    const QString accessToken = QString::fromStdString(tokens.accessToken);
    // A token is three Base64url sections joined by dots: header, payload and signature. Section 0
    // is the header, which names the algorithm.
    const auto header = Base64Url::decode(accessToken.section(u'.', 0, 0).toLatin1());
    ASSERT_TRUE(header);
    EXPECT_EQ(Json::parse(header->toStdString())["alg"], "RS256");
    // An RSA signature is as long as the key's modulus, so 256 bytes mean a key of 2048 bits.
    EXPECT_EQ(Base64Url::decode(accessToken.section(u'.', 2, 2).toLatin1())->size(), 256);
    EXPECT_FALSE(Jwt::isExpired(accessToken));
}

}  // namespace
