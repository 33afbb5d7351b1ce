/*
 * Checks the authorisation code sign-in with PKCE, from opening the browser page to storing the
 * tokens. login() stores a verifier, a state and a nonce and opens the page; the callback link
 * then goes to exchangeCodeForToken(), which compares the state, sends the code with the verifier
 * and checks the identity token's nonce. signInLink() supplies a genuine callback, which the tests
 * use as it is, alter, or answer with a scripted response. A link that does not match leaves the
 * stored values alone, while a failed exchange removes them.
 */
#include <gtest/gtest.h>

#include <QCryptographicHash>
#include <QUrlQuery>

#include "auth_fixture.h"
#include "peers/scripted_response.h"
#include "support/gtest_printers.h"
#include "support/run_coroutine.h"
#include "util/auth/jwt.h"

namespace {

using SignIn = AuthFixture;

// Tells a missing entry from an empty one, which value() with its default QString would blur. Two
// missing entries compare equal, and some tests use that.
std::optional<QString> storedEntry(MemorySecureStore& store, const char* key) {
    const auto found = store.entries().constFind(QLatin1String(key));
    return found == store.entries().cend() ? std::nullopt : std::optional<QString>(*found);
}

// Takes the stored secrets, builds the address they should lead to and compares it with the one
// that was opened.
TEST_F(SignIn, OpensTheAuthorisationPageWithTheChallengeOfTheStoredVerifier) {
    runCoroutine(auth->login());

    ASSERT_EQ(opener.opened.size(), 1);
    const auto verifier = storedEntry(secureStore, "pkce_code_verifier");
    const auto state = storedEntry(secureStore, "pkce_state");
    const auto nonce = storedEntry(secureStore, "pkce_nonce");
    ASSERT_TRUE(verifier && state && nonce);
    // Unpadded BASE64URL turns 32 bytes, or 256 bits, into 43 characters of 6 bits; 43 is also the
    // shortest verifier that RFC 7636 allows.
    EXPECT_EQ(verifier->size(), 43);
    EXPECT_NE(*state, *nonce);
    // RFC 7636: BASE64URL(SHA256(ASCII(verifier))) without padding.
    const QString challenge = QString::fromLatin1(
        QCryptographicHash::hash(verifier->toLatin1(), QCryptographicHash::Sha256)
            .toBase64(QByteArray::Base64UrlEncoding | QByteArray::OmitTrailingEquals));
    // Compared as one encoded text, so the order of the parameters and their escaping count too:
    // the redirect address is percent-encoded and the spaces between scopes become "+".
    const QString expected = QString::fromStdString(identity.authorizationUrl()) +
                             u"?client_id=velkora-desktop"
                             u"&redirect_uri=velkora%3A%2F%2Fcallback"
                             u"&response_type=code"
                             u"&scope=openid+profile+email+offline_access"
                             u"&code_challenge="_qs +
                             challenge + u"&code_challenge_method=S256&state="_qs + *state +
                             u"&nonce="_qs + *nonce;
    EXPECT_EQ(opener.opened.front().toString(QUrl::FullyEncoded), expected);
    EXPECT_FALSE(auth->isLoggedIn());
    // login() itself sends no request. The opener just records the address, so neither server has
    // been contacted yet.
    EXPECT_EQ(identity.requestCount(), 0u);
    EXPECT_EQ(server.requestCount(), 0u);

    runCoroutine(auth->login());
    EXPECT_NE(storedEntry(secureStore, "pkce_code_verifier"), verifier)
        << "a new sign-in replaces the verifier";
}

// Follows a successful exchange through the request sent, the loading flag, the stored tokens and
// the user read from them.
TEST_F(SignIn, ExchangesTheCodeAsAFormAndOpensTheSession) {
    seedTenant();
    const QString link = signInLink();
    std::vector<bool> loading;
    QObject watcher;
    // The expected values below, true and then false, show that subscribing does not report the
    // current value first. The watcher is the subscription's owner object.
    auth->isLoading.subscribe(&watcher, [&](bool value) { loading.push_back(value); });

    EXPECT_TRUE(runCoroutine(auth->exchangeCodeForToken(QUrl(link))));

    const auto exchanges = identityRequests(identity.tokenPath());
    ASSERT_EQ(exchanges.size(), 1u);
    const RecordedRequest& exchange = exchanges.front();
    EXPECT_EQ(exchange.method, "POST");
    EXPECT_EQ(exchange.header("Content-Type"), "application/x-www-form-urlencoded");
    // The client identifies itself by client_id in the form and sends no Authorization header or
    // secret.
    EXPECT_FALSE(exchange.hasHeader("Authorization"));
    const QUrlQuery callback(QUrl(link).query());
    // The last entry marks the place of the verifier; its text is never compared. The loop below
    // stops one short of it, and the name is checked separately.
    const std::vector<std::pair<std::string, std::string>> fields{
        {"grant_type", "authorization_code"},
        {"code", callback.queryItemValue(u"code"_qs, QUrl::FullyDecoded).toStdString()},
        {"redirect_uri", "velkora://callback"},
        {"client_id", "velkora-desktop"},
        {"code_verifier", "(the verifier)"}};
    ASSERT_EQ(exchange.formFields().size(), fields.size());
    for (size_t i = 0; i + 1 < fields.size(); ++i) {
        EXPECT_EQ(exchange.formFields()[i], fields[i]);
    }
    EXPECT_EQ(exchange.formFields().back().first, "code_verifier");
    // The verifier is gone from the store by now, so its value is checked by the identity peer,
    // which counts the code as exchanged.
    EXPECT_EQ(identity.exchangedCodes(), 1) << "the server checked the verifier's challenge";

    EXPECT_EQ(loading, (std::vector<bool>{true, false}));
    EXPECT_TRUE(auth->isLoggedIn());
    EXPECT_TRUE(auth->isAuthTimerActive());
    // The three values serve one sign-in; removing them means the same link cannot be answered
    // twice.
    for (const char* key : {"pkce_code_verifier", "pkce_state", "pkce_nonce"}) {
        EXPECT_FALSE(storedEntry(secureStore, key)) << key;
    }
    for (const char* key : {"access_token", "refresh_token", "id_token"}) {
        const auto token = storedEntry(secureStore, key);
        ASSERT_TRUE(token) << key;
        // The three tokens must be readable as JWTs and belong to the user who signed in.
        EXPECT_EQ(Jwt::payload(*token)["sub"], kUserId) << key;
    }
    EXPECT_EQ(runCoroutine(auth->getToken()), storedEntry(secureStore, "access_token"));
    ASSERT_TRUE(auth->user());
    EXPECT_EQ(auth->user()->username, u"ayse"_qs);
    EXPECT_EQ(auth->user()->lastName, u"Kaya"_qs);
    EXPECT_EQ(auth->currentUsername(), u"ayse"_qs);
    for (const QString& line : console.lines()) {
        EXPECT_FALSE(line.contains(*storedEntry(secureStore, "access_token")))
            << "no token reaches the console";
    }
}

// Links that are not the answer to our own sign-in under way.
struct IgnoredCallbackCase {
    const char* name;
    // False for the case that has a well-formed link but no stored sign-in to match it.
    bool signInUnderWay;
    // The link, from the genuine one ("%1").
    QString (*link)(const QString& genuine);
};

class IgnoredCallbacks : public AuthFixture,
                         public ::testing::WithParamInterface<IgnoredCallbackCase> {};

// A null state removes the parameter; an empty one keeps it without a value. The two make
// different links, and both must be ignored.
QString replaceState(const QString& genuine, const QString& state) {
    QUrl url(genuine);
    QUrlQuery query(url);
    query.removeAllQueryItems(u"state"_qs);
    if (!state.isNull()) {
        query.addQueryItem(u"state"_qs, state);
    }
    url.setQuery(query);
    return url.toString(QUrl::FullyEncoded);
}

// An ignored link must not cost the user the sign-in that is under way, so the test ends by using
// the genuine one.
TEST_P(IgnoredCallbacks, SendNothingAndLeaveTheSignInUnderWay) {
    const IgnoredCallbackCase& c = GetParam();
    const QString genuine = signInLink();
    if (!c.signInUnderWay) {
        // The store is emptied before the restart, so the new session finds no verifier, state or
        // nonce left from signInLink().
        runCoroutine(secureStore.deleteAll({}));
        restart();  // a new start without a sign-in under way
    }
    // Read after the possible restart. Without a sign-in under way it is empty, and the comparison
    // below then checks that the link did not create one.
    const auto verifier = storedEntry(secureStore, "pkce_code_verifier");

    EXPECT_FALSE(runCoroutine(auth->exchangeCodeForToken(QUrl(c.link(genuine)))));

    EXPECT_TRUE(identityRequests(identity.tokenPath()).empty());
    EXPECT_FALSE(auth->isLoading());
    EXPECT_FALSE(auth->isLoggedIn());
    EXPECT_EQ(storedEntry(secureStore, "pkce_code_verifier"), verifier);
    if (c.signInUnderWay) {
        EXPECT_TRUE(runCoroutine(auth->exchangeCodeForToken(QUrl(genuine))))
            << "the genuine answer still signs in";
    }
}

// Apart from the first case, each link differs from the genuine one in a single place, so its code
// is still good and just that difference can be the reason to ignore it.
INSTANTIATE_TEST_SUITE_P(
    SignIn, IgnoredCallbacks,
    ::testing::Values(
        IgnoredCallbackCase{"no_sign_in_under_way", false, [](const QString& g) { return g; }},
        IgnoredCallbackCase{"another_state", true,
                            [](const QString& g) { return replaceState(g, u"forged"_qs); }},
        IgnoredCallbackCase{"no_state", true,
                            [](const QString& g) { return replaceState(g, QString()); }},
        IgnoredCallbackCase{"empty_state", true,
                            [](const QString& g) { return replaceState(g, u""_qs); }},
        IgnoredCallbackCase{
            "another_scheme", true,
            [](const QString& g) { return QString(g).replace(u"velkora://"_qs, u"https://"_qs); }},
        IgnoredCallbackCase{"another_path", true,
                            [](const QString& g) {
                                return QString(g).replace(u"velkora://callback"_qs,
                                                          u"velkora://settings"_qs);
                            }}),
    [](const auto& testInfo) { return std::string(testInfo.param.name); });

// Exchanges that fail: the sign-in is forgotten and the session stays closed.
struct FailedExchangeCase {
    const char* name;
    // What the token endpoint answers instead (none: the usual answer).
    std::optional<ScriptedResponse> answer;
    // Just the beginning of the line, because the rest may hold an error text that the test does
    // not fix.
    const char* consolePrefix;
};

class FailedExchanges : public AuthFixture,
                        public ::testing::WithParamInterface<FailedExchangeCase> {};

// The links are genuine here, so the code is sent; what fails is the answer or the check of it.
TEST_P(FailedExchanges, ForgetTheSignInAndStoreNoToken) {
    const FailedExchangeCase& c = GetParam();
    const QString link = signInLink();
    ScriptedResponse answer;
    if (c.answer) {
        answer = *c.answer;
    } else {
        // Tokens of another sign-in (without our nonce).
        const auto other = identity.issueTokens();
        // A well-formed answer with status 200, so the nonce is the one thing that can give it
        // away.
        answer = ScriptedResponse::json(200, {{"access_token", other.accessToken},
                                              {"refresh_token", other.refreshToken},
                                              {"id_token", other.idToken}});
    }
    identity.script("POST", identity.tokenPath(), answer, -1);

    EXPECT_FALSE(runCoroutine(auth->exchangeCodeForToken(QUrl(link))));

    EXPECT_EQ(console.linesStartingWith(QLatin1String(c.consolePrefix)).size(), 1)
        << console.lines().join(u'\n').toStdString();
    // The whole store has to be empty, so an access token from an incomplete or foreign answer
    // must not stay behind either.
    EXPECT_TRUE(secureStore.entries().isEmpty()) << "verifier, state and nonce are gone too";
    EXPECT_FALSE(auth->isLoading());
    EXPECT_FALSE(auth->isLoggedIn());
    EXPECT_FALSE(auth->isAuthTimerActive());
}

// A refusal by the server is logged with its status and body; the other failures share the prefix
// "Token exchange error: ". "no_identity_token" shows that an access token alone is not enough.
INSTANTIATE_TEST_SUITE_P(
    SignIn, FailedExchanges,
    ::testing::Values(
        FailedExchangeCase{"rejected_code",
                           ScriptedResponse::json(400, {{"error", "invalid_grant"}}),
                           "Token Failed: Http 400, Body: {\"error\":\"invalid_grant\"}"},
        FailedExchangeCase{"connection_dropped", ScriptedResponse::closeConnection(),
                           "Token exchange error: "},
        FailedExchangeCase{"not_json", ScriptedResponse::text(200, "<html/>"),
                           "Token exchange error: "},
        FailedExchangeCase{"no_identity_token",
                           ScriptedResponse::json(200, {{"access_token", "a.b.c"}}),
                           "Token exchange error: "},
        FailedExchangeCase{"tokens_of_another_sign_in", std::nullopt,
                           "Token exchange error: the identity token's nonce"}),
    [](const auto& testInfo) { return std::string(testInfo.param.name); });

// Separates two results: the exchange succeeds and keeps its tokens, although no user can be made
// from them.
TEST_F(SignIn, StoredTokensCountEvenWhenTheSessionCannotOpen) {
    // An identity token whose "email" is not a text cannot make a user.
    identity.setUser({{"sub", kUserId}, {"email", 42}, {"roles", {"admin"}}});
    // True means that the tokens were obtained and stored, not that a session is open; a caller
    // has to ask isLoggedIn() for that.
    EXPECT_TRUE(runCoroutine(auth->exchangeCodeForToken(QUrl(signInLink()))));

    EXPECT_FALSE(auth->isLoggedIn());
    EXPECT_FALSE(auth->user());
    EXPECT_EQ(console.linesStartingWith(u"Token decode error: "_qs).size(), 1);
    EXPECT_TRUE(storedEntry(secureStore, "access_token")) << "the next start tries again";
}

}  // namespace
