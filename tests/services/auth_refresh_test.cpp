/*
 * Checks when a session renews its tokens and what it keeps when the answer is bad. One test moves
 * the clocks until the timer's check asks for new tokens; the two table-driven ones call
 * refreshToken() directly after scripting the token endpoint. The scripting comes after signIn(),
 * because the code exchange uses the same endpoint and would take the scripted answer. Results are
 * read from the session, the secure store, the console and the requests the peers recorded.
 */
#include <gtest/gtest.h>

#include "auth_fixture.h"
#include "peers/scripted_response.h"
#include "support/gtest_printers.h"
#include "support/run_coroutine.h"
#include "util/auth/jwt.h"
#include "util/date_time.h"

namespace {

using namespace std::chrono_literals;

using Refresh = AuthFixture;

TEST_F(Refresh, RunsAtTheFirstCheckWithLessThanAMinuteLeft) {
    identity.setLifetimes(120s, 1800s);
    ASSERT_TRUE(signIn());
    const QString firstAccess = secureStore.entries().value(u"access_token"_qs);
    const QString firstRefresh = secureStore.entries().value(u"refresh_token"_qs);
    // The sign-in's code exchange is the first request on this path, so a refresh shows as the
    // second.
    const auto tokenRequests = [this] { return identityRequests(identity.tokenPath()).size(); };
    ASSERT_EQ(tokenRequests(), 1u);

    advance(30s);  // 90 s left
    advance(30s);  // 60 s left: not less than a minute
    EXPECT_EQ(tokenRequests(), 1u);
    advance(29s);
    EXPECT_EQ(tokenRequests(), 1u) << "checks come every 30 seconds";
    advance(1s);  // 30 s left at the third check
    // Advancing the clock only starts the refresh; the answer comes over a real connection, so the
    // test waits for the success line. That line starts with the current time, which stands still
    // meanwhile.
    ASSERT_TRUE(waitUntil(
        [&] { return !console.linesStartingWith(DateTime::now().toIso8601()).isEmpty(); }));

    ASSERT_EQ(tokenRequests(), 2u);
    const RecordedRequest refresh = identityRequests(identity.tokenPath()).back();
    EXPECT_EQ(refresh.header("Content-Type"), "application/x-www-form-urlencoded");
    EXPECT_EQ(refresh.formFields(), (std::vector<std::pair<std::string, std::string>>{
                                        {"grant_type", "refresh_token"},
                                        {"refresh_token", firstRefresh.toStdString()},
                                        {"client_id", "velkora-desktop"}}));
    EXPECT_EQ(console.linesStartingWith(u"Access token süresi dolmak üzere"_qs).size(), 1);
    EXPECT_EQ(console.linesStartingWith(DateTime::now().toIso8601()),
              QStringList{DateTime::now().toIso8601() + u": Token başarıyla yenilendi."_qs});
    const QString access = secureStore.entries().value(u"access_token"_qs);
    EXPECT_NE(access, firstAccess);
    // The new lifetime counts from the refresh: 30 + 30 + 29 + 1 = 90 s after the sign-in, plus
    // 120 s, puts the expiry 210 s after it.
    EXPECT_EQ(Jwt::expiry(access).microsecondsSinceEpoch(),
              clock.microsecondsSinceEpoch() + 120'000'000);
    EXPECT_EQ(runCoroutine(auth->getToken()), access) << "the copy in memory follows the store";
    EXPECT_TRUE(auth->isLoggedIn());
    EXPECT_EQ(serverRequests("/business/grid").size(), 2u) << "the session reloads its lists";
}

// What the identity server answers a refresh, and where the session ends up.
struct RefreshOutcomeCase {
    const char* name;
    ScriptedResponse answer;
    // How many requests get the answer before the server returns to its own, which the retry at
    // the next check relies on.
    int answerTimes;
    bool staysSignedIn;
    const char* consoleLine;  // a prefix
    // Only the row whose server never answers shortens this, so it fails after 3 s instead of 15.
    std::chrono::milliseconds refreshLimit = 15s;
};

class RefreshOutcomes : public AuthFixture,
                        public ::testing::WithParamInterface<RefreshOutcomeCase> {};

TEST_P(RefreshOutcomes, OnlyARejectedRefreshTokenEndsTheSession) {
    const RefreshOutcomeCase& c = GetParam();
    identity.setLifetimes(50s, 1800s);  // every check refreshes
    // The limits are handed over when the session is built, so changing them takes a new session,
    // made before the sign-in.
    AuthSettings limited = settings();
    limited.limits.refresh = c.refreshLimit;
    restartWith(limited);
    ASSERT_TRUE(signIn());
    const QString refreshToken = secureStore.entries().value(u"refresh_token"_qs);
    const QString accessToken = secureStore.entries().value(u"access_token"_qs);
    identity.script("POST", identity.tokenPath(), c.answer, c.answerTimes);

    EXPECT_FALSE(runCoroutine(auth->refreshToken()));

    // The expected text holds Turkish letters in UTF-8, hence fromUtf8(). A count of one also
    // shows that the failure is reported without repeats.
    EXPECT_EQ(console.linesStartingWith(QString::fromUtf8(c.consoleLine)).size(), 1)
        << console.lines().join(u'\n').toStdString();
    // These three move together: a transient failure leaves the user signed in with the timer
    // running, a rejection clears them all.
    EXPECT_EQ(auth->isLoggedIn(), c.staysSignedIn);
    EXPECT_EQ(auth->refreshFailedTransiently(), c.staysSignedIn);
    EXPECT_EQ(auth->isAuthTimerActive(), c.staysSignedIn);
    EXPECT_TRUE(reachability.reachable()) << "the identity server is not the application server";
    const auto logouts = identityRequests(identity.logoutPath());
    if (c.staysSignedIn) {
        EXPECT_EQ(secureStore.entries().value(u"access_token"_qs), accessToken);
        EXPECT_TRUE(logouts.empty());
        // The next check tries again.
        advance(30s);
        // The scripted answer is used up, so this check, with 20 s of the 50 left, gets real
        // tokens. last() must not be called on an empty list, hence the first condition.
        ASSERT_TRUE(waitUntil(
            [&] {
                return !console.lines().isEmpty() &&
                       console.lines().last().endsWith(u": Token başarıyla yenilendi."_qs);
            }));
        EXPECT_FALSE(auth->refreshFailedTransiently());
        EXPECT_NE(secureStore.entries().value(u"access_token"_qs), accessToken);
        EXPECT_TRUE(auth->isLoggedIn());
    } else {
        EXPECT_FALSE(secureStore.entries().contains(u"access_token"_qs));
        EXPECT_FALSE(secureStore.entries().contains(u"refresh_token"_qs));
        EXPECT_FALSE(auth->user());
        EXPECT_TRUE(auth->businesses.isEmpty());
        // Even a rejected refresh token is sent to the logout endpoint, exactly once. The
        // comparison below also fixes the order of the form fields.
        ASSERT_EQ(logouts.size(), 1u);
        EXPECT_EQ(
            logouts.front().formFields(),
            (std::vector<std::pair<std::string, std::string>>{
                {"client_id", "velkora-desktop"}, {"refresh_token", refreshToken.toStdString()}}));
    }
}

// Only 400 and 401 end the session; a 200 whose body is not valid JSON counts as transient, like
// the 5xx answers. The row names become test names, so they must be unique and keep to letters,
// digits and underscores.
INSTANTIATE_TEST_SUITE_P(
    Refresh, RefreshOutcomes,
    ::testing::Values(
        RefreshOutcomeCase{"unavailable", ScriptedResponse::json(503, Json::object()), 1, true,
                           "Token yenileme geçici olarak başarısız (HTTP 503)."},
        RefreshOutcomeCase{"server_error", ScriptedResponse::text(500, "boom"), 1, true,
                           "Token yenileme geçici olarak başarısız (HTTP 500)."},
        RefreshOutcomeCase{"no_connection", ScriptedResponse::closeConnection(), 2, true,
                           "Token yenileme sırasında hata (çevrimdışı olabilir): "},
        // The limit also covers the retry at the next check, which must answer in time.
        RefreshOutcomeCase{"no_answer_in_time", ScriptedResponse::hang(), 1, true,
                           "Token yenileme sırasında hata (çevrimdışı olabilir): ", 3000ms},
        RefreshOutcomeCase{"garbled_answer", ScriptedResponse::text(200, "{"), 1, true,
                           "Token yenileme sırasında hata (çevrimdışı olabilir): "},
        RefreshOutcomeCase{"rejected_400",
                           ScriptedResponse::json(400, {{"error", "invalid_grant"}}), 1, false,
                           "Refresh token geçersiz veya süresi dolmuş. Oturum sonlandırılıyor."},
        RefreshOutcomeCase{"rejected_401", ScriptedResponse::json(401, {{"error", "unauthorized"}}),
                           1, false,
                           "Refresh token geçersiz veya süresi dolmuş. Oturum sonlandırılıyor."}),
    [](const auto& testInfo) { return std::string(testInfo.param.name); });

}  // namespace

namespace {

// A refresh answer without one of the three tokens: the store forgets that
// one (the next check then goes on from what is left).
struct PartialAnswerCase {
    const char* name;
    const char* missing;
    bool refreshed;
};

class PartialRefreshAnswers : public AuthFixture,
                              public ::testing::WithParamInterface<PartialAnswerCase> {};

TEST_P(PartialRefreshAnswers, DeleteTheMissingTokenFromTheStore) {
    const PartialAnswerCase& c = GetParam();
    ASSERT_TRUE(signIn());
    const TestIdentityServer::TokenSet fresh = identity.issueTokens();
    Json answer{{"access_token", fresh.accessToken},
                {"refresh_token", fresh.refreshToken},
                {"id_token", fresh.idToken}};
    answer.erase(c.missing);
    identity.script("POST", identity.tokenPath(), ScriptedResponse::json(200, answer));

    EXPECT_EQ(runCoroutine(auth->refreshToken()), c.refreshed);

    EXPECT_FALSE(secureStore.entries().contains(QLatin1String(c.missing)));
    // `missing` is a plain C string, so it is wrapped to compare characters rather than addresses.
    EXPECT_EQ(runCoroutine(auth->getToken()).has_value(),
              std::string_view(c.missing) != "access_token");
    // The tokens that did come are stored even when refreshToken() returns false: without
    // `id_token`, the new access and refresh tokens still replace the old ones.
    for (const auto& [key, value] : answer.items()) {
        EXPECT_EQ(secureStore.entries().value(QString::fromStdString(key)).toStdString(),
                  value.get<std::string>())
            << key;
    }
    // An incomplete answer is treated as transient, not as a rejection, so the user stays signed
    // in in all three rows.
    EXPECT_EQ(auth->refreshFailedTransiently(), !c.refreshed);
    EXPECT_TRUE(auth->isLoggedIn());
}

INSTANTIATE_TEST_SUITE_P(
    Refresh, PartialRefreshAnswers,
    ::testing::Values(
        // The next refresh finds no refresh token and ends the session.
        PartialAnswerCase{"without_refresh_token", "refresh_token", true},
        // The session cannot be opened again; the next check finds no access token.
        PartialAnswerCase{"without_access_token", "access_token", false},
        PartialAnswerCase{"without_identity_token", "id_token", false}),
    [](const auto& testInfo) { return std::string(testInfo.param.name); });

}  // namespace
