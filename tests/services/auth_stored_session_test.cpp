/*
 * Puts tokens into the secure store, starts the program again and checks whether the stored
 * session opens, is refreshed or ends in a full sign-out. The first parameterized test has both
 * servers running and counts the token and logout requests the check makes. The second stops both
 * servers, so a session can open only from the user's boxes, and moves the clock against known
 * token lifetimes. The last test registers the service and lets the event loop start the same
 * check. In the parameterized tests the store must be prepared before the restart, and the check
 * is called by hand after it.
 */
#include <gtest/gtest.h>

#include "auth_fixture.h"
#include "peers/scripted_response.h"
#include "support/gtest_printers.h"
#include "support/run_coroutine.h"

namespace {

using namespace std::chrono_literals;

// What a start of the program finds in the secure store, and what it does.
struct StoredSessionCase {
    const char* name;
    // A plain function pointer, so the cases pass lambdas without captures; what they need arrives
    // through the parameters.
    void (*prepare)(AuthFixture& fixture, TestIdentityServer& identity, MemorySecureStore& store);
    bool signedIn;
    size_t tokenRequests;
    bool signedOut;  // a full sign-out ran (store wiped, identity session ended)
    // A prefix that must begin exactly one console line; null leaves the console unchecked.
    const char* consoleLine;
};

// Gives the case lambdas, which are not members, a public way to the fixture's helpers. Their
// static_cast from AuthFixture is valid because the test passes itself, and it is an instance of
// this class.
class StoredSessions : public AuthFixture, public ::testing::WithParamInterface<StoredSessionCase> {
public:
    void store(const TestIdentityServer::TokenSet& tokens) { storeTokens(tokens); }
    void wait(std::chrono::seconds seconds) { advance(seconds); }
};

TEST_P(StoredSessions, OpenAtStartAsTheTokensAllow) {
    const StoredSessionCase& c = GetParam();
    seedTenant();
    c.prepare(*this, identity, secureStore);
    restart();
    // Cleared after the preparation and the restart, so the counts below cover what
    // checkLoginStatus sends.
    identity.clearLog();

    runCoroutine(auth->checkLoginStatus());

    EXPECT_EQ(auth->isLoggedIn(), c.signedIn);
    EXPECT_EQ(auth->isAuthTimerActive(), c.signedIn);
    EXPECT_EQ(identityRequests(identity.tokenPath()).size(), c.tokenRequests);
    // A case can end signed out without a logout request: with nothing stored there is no session
    // to end, so signedIn and signedOut are both false there.
    EXPECT_EQ(identityRequests(identity.logoutPath()).size(), c.signedOut ? 1u : 0u);
    if (c.signedOut) {
        EXPECT_TRUE(secureStore.entries().isEmpty());
    }
    if (c.consoleLine) {
        EXPECT_EQ(console.linesStartingWith(QString::fromUtf8(c.consoleLine)).size(), 1)
            << console.lines().join(u'\n').toStdString();
    }
    if (c.signedIn) {
        EXPECT_EQ(auth->businesses().size(), 3u);
        EXPECT_EQ(auth->user()->username, u"ayse"_qs);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Start, StoredSessions,
    ::testing::Values(
        StoredSessionCase{"nothing_stored",
                          [](AuthFixture&, TestIdentityServer&, MemorySecureStore&) {}, false, 0,
                          false, nullptr},
        StoredSessionCase{"valid_tokens",
                          [](AuthFixture& f, TestIdentityServer& identity, MemorySecureStore&) {
                              static_cast<StoredSessions&>(f).store(identity.issueTokens());
                          },
                          true, 0, false,
                          "Geçerli oturum token'ı alındı, kullanıcı girişi yapılıyor."},
        StoredSessionCase{
            "no_identity_token",
            [](AuthFixture& f, TestIdentityServer& identity, MemorySecureStore& store) {
                static_cast<StoredSessions&>(f).store(identity.issueTokens());
                store.entries();
                // The other tokens stay in place. An incomplete set is expected to end in a
                // sign-out at once, without a token request.
                runCoroutine(store.remove(u"id_token"_qs));
            },
            false, 0, true, nullptr},
        StoredSessionCase{"expired_access_token",
                          [](AuthFixture& f, TestIdentityServer& identity, MemorySecureStore&) {
                              auto& fixture = static_cast<StoredSessions&>(f);
                              fixture.store(identity.issueTokens());
                              // Ten minutes outlast the access token but not the refresh token, so
                              // one token request is enough to open the session.
                              fixture.wait(600s);
                          },
                          true, 1, false,
                          "Oturum token'ı süresi dolmuş, arkaplanda yenileme deneniyor..."},
        StoredSessionCase{"expired_and_refresh_rejected",
                          [](AuthFixture& f, TestIdentityServer& identity, MemorySecureStore&) {
                              auto& fixture = static_cast<StoredSessions&>(f);
                              fixture.store(identity.issueTokens());
                              fixture.wait(600s);
                              // The same start as the case before, but the refresh is refused. A
                              // refusal ends the session and wipes the store, unlike an
                              // unreachable server, after which the session may resume offline.
                              identity.script("POST", identity.tokenPath(),
                                              ScriptedResponse::json(401, Json::object()));
                          },
                          false, 1, true,
                          "Refresh token geçersiz veya süresi dolmuş. Oturum sonlandırılıyor."},
        StoredSessionCase{
            "unreadable_access_token",
            [](AuthFixture& f, TestIdentityServer& identity, MemorySecureStore& store) {
                static_cast<StoredSessions&>(f).store(identity.issueTokens());
                // Replaces a valid token with text that cannot be parsed as one. The error is
                // reported on the console and leads to a full sign-out instead of leaving the
                // check half done.
                runCoroutine(store.write(u"access_token"_qs, u"garbage"_qs));
            },
            false, 0, true, "Token kontrolü sırasında hata: "}),
    [](const auto& testInfo) { return std::string(testInfo.param.name); });

// A start with an expired access token while neither server can be reached.
struct OfflineStartCase {
    const char* name;
    std::chrono::seconds sinceSignIn;
    bool resumes;
    // Changes the stored tokens after the sign-in (none: leaves them).
    void (*alterStore)(MemorySecureStore& store) = nullptr;
};

// The sign-in happens while the servers are up, which fills the boxes the offline start later
// reads.
class OfflineStart : public AuthFixture, public ::testing::WithParamInterface<OfflineStartCase> {};

TEST_P(OfflineStart, OpensFromTheBoxesWhileTheRefreshTokenIsValid) {
    const OfflineStartCase& c = GetParam();
    // Set before the sign-in, since tokens carry the lifetimes they were issued with. The access
    // token lasts 300 s and the refresh token 1800 s: after 600 s only the first has expired,
    // after 2000 s both have.
    identity.setLifetimes(300s, 1800s);
    seedTenant();
    ASSERT_TRUE(signIn());
    // Copied because the restart replaces the service; the offline start must come back to the
    // same business.
    const std::string selectedBusiness = auth->selectedBusinessId()->toStdString();
    if (c.alterStore) {
        c.alterStore(secureStore);
    }
    // The time passes while the program is closed: advanced under the running
    // session, its timer would start refreshes that the restart cuts off.
    identity.stop();
    server.stop();
    restart();
    advance(c.sinceSignIn);

    runCoroutine(auth->checkLoginStatus());

    EXPECT_EQ(auth->isLoggedIn(), c.resumes);
    EXPECT_EQ(auth->isAuthTimerActive(), c.resumes);
    // Checked in both directions: a start that does not resume must not announce offline mode.
    EXPECT_EQ(
        console.linesStartingWith(u"Sunucuya ulaşılamıyor, oturum çevrimdışı modda açılıyor."_qs)
            .size(),
        c.resumes ? 1 : 0);
    if (c.resumes) {
        EXPECT_TRUE(auth->refreshFailedTransiently());
        EXPECT_EQ(auth->corporations().size(), 2u) << "from the user's box";
        EXPECT_EQ(auth->businesses().size(), 3u) << "from the user's box";
        EXPECT_EQ(auth->selectedBusinessId()->toStdString(), selectedBusiness);
        // The refresh token has to survive an offline start, or the session could not be refreshed
        // once the server is back.
        EXPECT_TRUE(secureStore.entries().contains(u"refresh_token"_qs));
    } else {
        EXPECT_FALSE(auth->user());
        // The stored session is given up even though no server could confirm that it had ended.
        EXPECT_FALSE(secureStore.entries().contains(u"refresh_token"_qs));
    }
}

INSTANTIATE_TEST_SUITE_P(
    Start, OfflineStart,
    ::testing::Values(OfflineStartCase{"refresh_token_valid", 600s, true},
                      OfflineStartCase{"refresh_token_expired", 2000s, false},
                      // Only the identity server knows when an opaque one runs out.
                      OfflineStartCase{"refresh_token_opaque", 2000s, true,
                                       [](MemorySecureStore& store) {
                                           runCoroutine(store.write(u"refresh_token"_qs,
                                                                    u"opaque-refresh"_qs));
                                       }},
                      OfflineStartCase{"refresh_token_empty", 600s, false,
                                       [](MemorySecureStore& store) {
                                           runCoroutine(store.write(u"refresh_token"_qs, u""_qs));
                                       }},
                      OfflineStartCase{"no_identity_token", 600s, false,
                                       [](MemorySecureStore& store) {
                                           // A refresh token that is still valid at 600 s does not
                                           // help when the identity token is gone.
                                           runCoroutine(store.remove(u"id_token"_qs));
                                       }}),
    [](const auto& testInfo) { return std::string(testInfo.param.name); });

using StartRegistration = AuthFixture;

TEST_F(StartRegistration, ServesAsTheSessionAndChecksTheStoredOneAfterStartUp) {
    seedTenant();
    storeTokens(identity.issueTokens());
    Registry registry;
    // Ownership goes in with the unique_ptr; the test keeps only the reference, which is used
    // while the registry is still alive.
    AuthService& registered = AuthService::registerIn(
        registry, std::make_unique<AuthService>(secureStore, preferences, settings()));
    // The casts matter: a base class part may lie at another address than the whole object, so the
    // pointers are compared as the same base type.
    EXPECT_EQ(&registry.find<SessionContext>(), static_cast<SessionContext*>(&registered));
    EXPECT_EQ(&registry.find<SessionScope>(), static_cast<SessionScope*>(&registered));
    Registry::ScopedOverride<SessionContext> context(registered);
    Registry::ScopedOverride<SessionScope> scope(registered);
    // Registration itself must not run the check, because the overrides above have to be in place
    // before the session opens.
    EXPECT_TRUE(console.lines().isEmpty()) << "the check waits for the event loop";

    // Waiting lets the event loop run, and that starts the check of the stored session; nothing
    // here calls checkLoginStatus.
    ASSERT_TRUE(waitUntil([&] { return registered.isLoggedIn(); }));
    EXPECT_EQ(registered.businesses().size(), 3u);
    EXPECT_EQ(registered.currentUserId(), QString::fromLatin1(kUserId));
}

}  // namespace
