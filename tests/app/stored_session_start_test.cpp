// A start with a session in the secure store, against the seeded application
// server and the identity server: the window never shows the sign-in screen
// while the stored session may still be valid, and shows it once the session
// turns out not to be.

#include <gtest/gtest.h>

#include <QApplication>
#include <QEvent>

#include <chrono>

#include "app/my_app.h"
#include "app/session_home.h"
#include "app_start_fixture.h"
#include "peers/dev_seed.h"
#include "peers/test_app_server.h"
#include "peers/test_identity_server.h"
#include "screens/core/login_screen.h"
#include "screens/core/main_layout.h"
#include "services/core/auth_service.h"
#include "support/background_work.h"
#include "support/demo_session.h"

namespace {

// Counts every sign-in screen and signed-in home the application shows.
class StoredStartFaceSpy : public QObject {
public:
    // A filter on the application object sees the events of the widgets before they do, so no
    // screen has to be known in advance. It is in place from the fixture's construction, before
    // any window is shown.
    StoredStartFaceSpy() { qApp->installEventFilter(this); }
    ~StoredStartFaceSpy() override { qApp->removeEventFilter(this); }

    int signInShows = 0;
    int homeShows = 0;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::Show) {
            signInShows += qobject_cast<LoginScreen*>(watched) ? 1 : 0;
            homeShows += qobject_cast<MainLayout*>(watched) ? 1 : 0;
        }
        // The event is only counted; returning true would stop it from reaching its widget.
        return false;
    }
};

// Starts the program against an application server with the demo records and an identity server
// that knows one demo user. A test puts tokens in the secure store first and calls start()
// afterwards, since the stored session is looked for during the start.
class StoredSessionStart : public AppStartTest {
protected:
    void SetUp() override {
        AppStartTest::SetUp();
        server.seedAll(DevSeed::loadCollections(DevSeed::folder()));
        if (std::optional<Json> claims = demoAccountClaims("elif.aydin")) {
            (*claims)["baseUrl"] = server.baseUrl();
            identity.setUser(*claims);
        }
        options.authSettings = AuthSettings{QString::fromStdString(identity.baseUrl()),
                                            QString::fromStdString(identity.options().realm),
                                            QString::fromStdString(identity.options().clientId),
                                            QString::fromStdString(server.baseUrl())};
        // Notes which face the window has at the moment of the first frame; looking later could
        // miss a sign-in screen that was shown briefly and replaced.
        host.firstFrameDrawn = [this] {
            ++firstFrames;
            auto* frame = root.findChild<MyApp*>();
            firstFaceIsSignIn =
                frame && qobject_cast<LoginScreen*>(frame->home()->content()) != nullptr;
        };
        root.resize(1200, 800);
    }

    void TearDown() override {
        // Work still running in the background could use the servers and services, so it has to
        // end before they are taken down.
        EXPECT_TRUE(waitForBackgroundWork());
        AppStartTest::TearDown();
    }

    MyApp* start() {
        root.show();
        // A fatal gtest assertion cannot be used in a function that returns a value, so a failed
        // start becomes nullptr and the caller asserts on it.
        if (AppStart::start(&host, options) != AppStart::kStarted) {
            return nullptr;
        }
        return root.findChild<MyApp*>();
    }

    TestAppServer server;
    TestIdentityServer identity;
    StoredStartFaceSpy faces;
    bool firstFaceIsSignIn = false;
};

TEST_F(StoredSessionStart, AValidSessionGoesFromTheFirstFrameToTheHomeWithoutTheSignInScreen) {
    storeSessionTokens(secureStore, identity.issueTokens());
    MyApp* frame = start();
    ASSERT_NE(frame, nullptr);
    // Read right after the start, before any waiting, while the stored session may still be under
    // check.
    EXPECT_FALSE(qobject_cast<LoginScreen*>(frame->home()->content()));
    ASSERT_TRUE(waitUntil([frame] {
        // The home can show before a business is chosen, so the wait covers both.
        return frame->home()->isShowingSignedIn() &&
               Registry::global().find<AuthService>().selectedBusinessId().has_value();
    }));
    ASSERT_TRUE(waitUntil([this] { return firstFrames > 0; }));
    EXPECT_FALSE(firstFaceIsSignIn);
    // Counted over the whole run, so even a sign-in screen that appeared between two checks would
    // fail here.
    EXPECT_EQ(faces.signInShows, 0);
    EXPECT_EQ(faces.homeShows, 1);
    EXPECT_FALSE(Registry::global().find<AuthService>().isCheckingStoredSession());
}

// Both tokens ran out: the refresh is refused and the session ends.
TEST_F(StoredSessionStart, AnExpiredSessionShowsTheSignInScreenOnceTheRefreshIsRefused) {
    // The identity server takes whole seconds since the epoch. With its clock 48 hours back, the
    // tokens it issues have already run out today.
    const auto longAgo = std::chrono::duration_cast<std::chrono::seconds>(
        (std::chrono::system_clock::now() - std::chrono::hours(48)).time_since_epoch());
    identity.setNow(longAgo.count());
    storeSessionTokens(secureStore, identity.issueTokens());
    // The moved clock is needed only for issuing; it is dropped before the start so that the
    // refresh is judged without it.
    identity.setNow(std::nullopt);
    MyApp* frame = start();
    ASSERT_NE(frame, nullptr);
    ASSERT_TRUE(waitUntil(
        [frame] { return qobject_cast<LoginScreen*>(frame->home()->content()) != nullptr; }));
    EXPECT_FALSE(Registry::global().find<AuthService>().isCheckingStoredSession());
    EXPECT_FALSE(Registry::global().find<AuthService>().isLoggedIn());
    // At least one request reached the identity server, so the session was not ended by a local
    // look at the tokens alone.
    EXPECT_GE(identity.requestCount(), 1u);
    EXPECT_EQ(faces.homeShows, 0);
    // Exactly one show event: the sign-in screen appears once and is not hidden and shown again
    // while the session ends.
    EXPECT_EQ(faces.signInShows, 1);
}

}  // namespace
