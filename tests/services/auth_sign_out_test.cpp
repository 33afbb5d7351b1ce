/*
 * Signs a user in through the shared fixture, runs the sign-out and checks what is left of the
 * session in memory, in the secure store, on the two test servers and on the console. One
 * parameterized test queues an offline write and compares a sign-out that can deliver it with one
 * that cannot. Another scripts the identity server's answer to the logout request and looks at the
 * console alone for a difference. The last two cover a replay that hangs beyond its time limit and
 * a sign-out with nobody signed in. Values the sign-out wipes are copied before it runs.
 */
#include <gtest/gtest.h>

#include "auth_fixture.h"
#include "config/app_config.h"
#include "peers/scripted_response.h"
#include "support/gtest_printers.h"
#include "support/run_coroutine.h"

namespace {

// Sign-out with one offline write in the user's journal, the server reachable
// (the replay delivers it) or not (it stays).
struct SignOutCase {
    const char* name;
    bool serverReachable;
};

class SignOut : public AuthFixture, public ::testing::WithParamInterface<SignOutCase> {};

TEST_P(SignOut, ReplaysOnceThenWipesAllButTheKeyAPendingJournalNeeds) {
    const SignOutCase& c = GetParam();
    seedTenant();
    ASSERT_TRUE(signIn());
    // A precondition for the check of the remaining entries: the box key must be there before the
    // sign-out, or its absence or presence afterwards would prove nothing.
    ASSERT_TRUE(secureStore.entries().contains(u"quorv_financial_box_key"_qs));
    // Read before the sign-out removes it; the logout request is compared with this copy further
    // down.
    const QString refreshToken = secureStore.entries().value(u"refresh_token"_qs);
    const std::optional<QString> persisted = preferences.text(u"persisted_base_url"_qs);
    queueUserCommand(u"offline-1"_qs);
    // Stopped only after the sign-in and the queueing. The identity server keeps running, so the
    // logout request is expected in both cases.
    if (!c.serverReachable) {
        server.stop();
    }

    runCoroutine(auth->logout());

    // Three records are there without the replay, and the delivered write adds one: 3 + 1 = 4. A
    // replay that ran twice would not fit the count either, unless the server merged equal ids.
    EXPECT_EQ(server.records("/corporation").size(), c.serverReachable ? 4u : 3u);
    EXPECT_EQ(userCommandCount(), c.serverReachable ? 0u : 1u);
    const QStringList left = secureStore.entries().keys();
    // With the write still in the journal, the box key is the one entry that may stay, because the
    // journal could not be read at the next sign-in without it. The tokens go in both cases.
    EXPECT_EQ(left, c.serverReachable ? QStringList() : QStringList{u"quorv_financial_box_key"_qs});

    EXPECT_FALSE(auth->isLoggedIn());
    EXPECT_FALSE(auth->user());
    EXPECT_FALSE(auth->isAdmin());
    EXPECT_TRUE(auth->roles.isEmpty());
    EXPECT_TRUE(auth->groups.isEmpty());
    EXPECT_FALSE(auth->permissions().isGlobalAdmin());
    EXPECT_TRUE(auth->corporations.isEmpty());
    EXPECT_TRUE(auth->businesses.isEmpty());
    EXPECT_FALSE(auth->selectedCorporationId());
    EXPECT_FALSE(auth->selectedCorporation());
    EXPECT_FALSE(auth->selectedBusiness());
    EXPECT_FALSE(auth->isAuthTimerActive());
    EXPECT_EQ(runCoroutine(auth->getToken()), std::nullopt);

    const auto logouts = identityRequests(identity.logoutPath());
    // An assertion that ends the test, since front() on an empty list would be undefined.
    ASSERT_EQ(logouts.size(), 1u);
    EXPECT_EQ(logouts.front().header("Content-Type"), "application/x-www-form-urlencoded");
    // Compares the whole list, so an extra field or another order of the fields fails too.
    EXPECT_EQ(logouts.front().formFields(), (std::vector<std::pair<std::string, std::string>>{
                                                {"client_id", "velkora-desktop"},
                                                {"refresh_token", refreshToken.toStdString()}}));
    EXPECT_FALSE(identity.isSessionActive(refreshToken.toStdString()));

    EXPECT_EQ(AppConfig::baseUrl(), appServerUrl()) << "the server stays";
    EXPECT_EQ(preferences.text(u"persisted_base_url"_qs), persisted);
    // The sign-out wipes the session but leaves the user's box open in the store.
    EXPECT_TRUE(boxes->store().isBoxOpen(userBox("corporations").toStdString()));
}

INSTANTIATE_TEST_SUITE_P(SignOut, SignOut,
                         ::testing::Values(SignOutCase{"journal_delivered", true},
                                           SignOutCase{"journal_pending", false}),
                         [](const auto& testInfo) { return std::string(testInfo.param.name); });

// What the identity server answers the end of its session; the local sign-out
// is complete either way.
struct RevokeCase {
    const char* name;
    ScriptedResponse answer;
    const char* consoleLine;  // a prefix; none: no line
};

class Revokes : public AuthFixture, public ::testing::WithParamInterface<RevokeCase> {};

TEST_P(Revokes, AreReportedOnTheConsoleOnly) {
    const RevokeCase& c = GetParam();
    ASSERT_TRUE(signIn());
    // Scripted after the sign-in and followed by clearing the console, so the lines checked below
    // come from the sign-out.
    identity.script("POST", identity.logoutPath(), c.answer, -1);
    console.clear();

    runCoroutine(auth->logout());

    EXPECT_FALSE(auth->isLoggedIn());
    EXPECT_FALSE(secureStore.entries().contains(u"refresh_token"_qs));
    // This short prefix begins both expected messages, so the wrong one of the two is still
    // collected and then fails the comparison with the longer prefix.
    const QStringList lines = console.linesStartingWith(u"Keycloak oturum"_qs);
    if (c.consoleLine) {
        ASSERT_EQ(lines.size(), 1) << console.lines().join(u'\n').toStdString();
        EXPECT_TRUE(lines.front().startsWith(QString::fromUtf8(c.consoleLine)))
            << lines.front().toStdString();
    } else {
        EXPECT_TRUE(lines.isEmpty());
    }
}

INSTANTIATE_TEST_SUITE_P(
    SignOut, Revokes,
    ::testing::Values(RevokeCase{"no_content", ScriptedResponse::text(204, ""), nullptr},
                      RevokeCase{"ok", ScriptedResponse::json(200, Json::object()), nullptr},
                      RevokeCase{
                          "refused", ScriptedResponse::text(400, "invalid_grant"),
                          "Keycloak oturum sonlandırma beklenmeyen yanıt: 400 invalid_grant"},
                      RevokeCase{"unreachable", ScriptedResponse::closeConnection(),
                                 "Keycloak oturumu sunucuda sonlandırılamadı (yerel çıkış "
                                 "tamamlandı): "}),
    [](const auto& testInfo) { return std::string(testInfo.param.name); });

using SignOutBound = AuthFixture;

TEST_F(SignOutBound, DoesNotWaitForAReplayThatHangs) {
    using namespace std::chrono_literals;
    seedTenant();
    AuthSettings quick = settings();
    // Long enough for the replay to send its request on a busy machine.
    quick.limits.signOutReplay = 2s;
    // The limit is part of the settings the program starts with, hence the restart before the
    // sign-in.
    restartWith(quick);
    ASSERT_TRUE(signIn());
    queueUserCommand(u"offline-1"_qs);
    server.script("POST", "/corporation", ScriptedResponse::hang());
    bool replayEnded = false;
    QObject::connect(sync.get(), &GlobalSyncService::runFinished, [&] { replayEnded = true; });

    runCoroutine(auth->logout());

    EXPECT_FALSE(replayEnded) << "the sign-out went on without it";
    // The sign-out may return before the server has taken in the request, so this waits instead of
    // checking once.
    EXPECT_TRUE(waitUntil([&] { return server.heldCount() == 1u; }));
    EXPECT_FALSE(auth->isLoggedIn());
    EXPECT_EQ(secureStore.entries().keys(), QStringList{u"quorv_financial_box_key"_qs});
    EXPECT_EQ(identityRequests(identity.logoutPath()).size(), 1u);

    server.releaseHeld();  // the server answers 503 at last
    // The held answer ends the replay, and the journal is counted only then; earlier, the write
    // would be there simply because the replay was unfinished.
    ASSERT_TRUE(waitUntil([&] { return replayEnded; }));
    EXPECT_EQ(userCommandCount(), 1u) << "the write waits for the next sign-in";
}

using SignOutAgain = AuthFixture;

TEST_F(SignOutAgain, WithoutARefreshTokenSendsNothingToTheIdentityServer) {
    runCoroutine(auth->logout());
    // The count covers the whole test, so the start of the fixture must not contact the identity
    // server either.
    EXPECT_EQ(identity.requestCount(), 0u);
    EXPECT_FALSE(auth->isLoggedIn());
}

}  // namespace
