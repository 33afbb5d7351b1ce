/*
 * Checks when SessionSync runs its replay, its sign-in work and its resume work. Time comes from a
 * manual clock, so intervals pass only when a test calls advance(), and sign-ins are plain changes
 * of the isLoggedIn flag. The callbacks only count or record their calls, which lets a test
 * compare exact numbers after each step.
 */
#include "app/session_sync.h"

#include <gtest/gtest.h>

#include "util/clock.h"

#include <QGuiApplication>

namespace {

using namespace std::chrono_literals;

// The frame's reactions with a short interval on a clock the test moves.
class SessionSyncTest : public ::testing::Test {
protected:
    void advance(std::chrono::milliseconds by) {
        // The manual clock counts in microseconds: 9999ms moves it by 9,999,000.
        clock.advance(std::chrono::duration_cast<std::chrono::microseconds>(by).count());
    }

    ManualClock clock{1'700'000'000'000'000};
    // Declared after the clock it refers to and before sync, so sync is destroyed while the manual
    // clock is still in place.
    ScopedClock useClock{clock};
    Rx<bool> isLoggedIn{false};
    int replays = 0;
    std::vector<QString> signInWork;
    std::unique_ptr<SessionSync> sync;

    void start(bool signedIn) {
        // Set before sync exists, so a session that is already open is not seen as a change to
        // signed in.
        isLoggedIn.set(signedIn);
        sync = std::make_unique<SessionSync>(
            isLoggedIn, [this] { ++replays; },
            std::vector<SessionSync::Work>{[this] { signInWork.push_back(u"widgets"_qs); },
                                           [this] { signInWork.push_back(u"push"_qs); }},
            10s);
    }
};

TEST_F(SessionSyncTest, TheFirstReplayComesOneIntervalAfterStartAndThenEveryInterval) {
    start(true);
    EXPECT_EQ(replays, 0);
    advance(9999ms);
    EXPECT_EQ(replays, 0);
    advance(1ms);
    EXPECT_EQ(replays, 1);
    advance(20s);
    // The ticks at 20s and 30s both run within this one advance, giving 1 + 2 replays.
    EXPECT_EQ(replays, 3);
    EXPECT_TRUE(signInWork.empty());  // a session found at start is no sign-in here
}

TEST_F(SessionSyncTest, TicksWhileSignedOutDoNothingAndTheTimerKeepsGoing) {
    start(false);
    advance(30s);
    EXPECT_EQ(replays, 0);
    isLoggedIn.set(true);
    EXPECT_EQ(replays, 1);
    // Three ticks passed without a user. The sign-in at 30s replayed at once, and the running
    // timer's next tick falls at 40s.
    advance(10s);
    EXPECT_EQ(replays, 2);
}

TEST_F(SessionSyncTest, EachSignInStartsTheReplayThenTheOtherWorkAndSignOutNothing) {
    start(false);
    isLoggedIn.set(true);
    EXPECT_EQ(replays, 1);
    EXPECT_EQ(signInWork, (std::vector<QString>{u"widgets"_qs, u"push"_qs}));
    isLoggedIn.set(false);
    EXPECT_EQ(replays, 1);
    isLoggedIn.set(true);
    EXPECT_EQ(replays, 2);
    EXPECT_EQ(signInWork.size(), 4u);
}

TEST_F(SessionSyncTest, ReturningToTheApplicationStartsTheResumeWorkOnlyWhileSignedIn) {
    start(false);
    int resumes = 0;
    sync->setOnResume({[&resumes] { ++resumes; }});
    // The signal is emitted by hand, so the test needs no real change of window state.
    Q_EMIT qGuiApp->applicationStateChanged(Qt::ApplicationActive);
    EXPECT_EQ(resumes, 0);
    isLoggedIn.set(true);
    for (const Qt::ApplicationState state :
         {Qt::ApplicationInactive, Qt::ApplicationHidden, Qt::ApplicationSuspended}) {
        Q_EMIT qGuiApp->applicationStateChanged(state);
    }
    EXPECT_EQ(resumes, 0);
    Q_EMIT qGuiApp->applicationStateChanged(Qt::ApplicationActive);
    EXPECT_EQ(resumes, 1);
    EXPECT_EQ(replays, 1);  // the sign-in's; a return starts no replay
}

TEST(SessionSync, ReplaysEveryFiveMinutesUnlessToldOtherwise) {
    Rx<bool> isLoggedIn{false};
    SessionSync sync(isLoggedIn, [] {});
    EXPECT_EQ(sync.interval(), 300s);
}

}  // namespace
