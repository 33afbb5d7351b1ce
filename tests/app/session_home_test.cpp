/*
 * Drives SessionHome through the three session flags and checks which face it shows: the sign-in
 * screen, the signed-in home or a blank face during the session check. The fixture passes two
 * factories that count what they make and name their widgets, so a test can tell a kept screen
 * from a fresh one. Flags are set by hand in the order a real session would change them, and
 * settle() must run before a test looks for widgets that should be gone.
 */
#include "app/session_home.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>

#include "app/loading_layer.h"
#include "widgets/animated_desktop_icon.h"

namespace {

class SessionHomeTest : public ::testing::Test {
protected:
    void SetUp() override {
        home = std::make_unique<SessionHome>(
            isLoggedIn, isLoading, isCheckingSession,
            [this] {
                ++signInScreensMade;
                auto* button = new QPushButton(QStringLiteral("Giriş Yap"));
                button->setObjectName(QStringLiteral("signIn"));
                // Counts clicks that really reach the button, which is how the tests prove that
                // the layer swallowed the mouse or a key.
                QObject::connect(button, &QPushButton::clicked, [this] { ++signInClicks; });
                return button;
            },
            [this] {
                ++signedInHomesMade;
                auto* page = new QWidget;
                page->setObjectName(QStringLiteral("signedIn"));
                return page;
            });
        home->resize(1000, 700);
        home->show();
    }

    static void settle() {
        // Outside a running event loop processEvents() leaves deferred deletes alone, so they are
        // sent by hand; otherwise replaced widgets would still be found as children.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QCoreApplication::processEvents();
    }

    Rx<bool> isLoggedIn{false};
    Rx<bool> isLoading{false};
    Rx<bool> isCheckingSession{false};
    int signInScreensMade = 0;
    int signedInHomesMade = 0;
    int signInClicks = 0;
    std::unique_ptr<SessionHome> home;
};

TEST_F(SessionHomeTest, AnExchangeCoversTheSameSignInScreenWithALayerThatTakesTheClicks) {
    QWidget* signIn = home->content();
    ASSERT_EQ(signIn->objectName(), QStringLiteral("signIn"));
    EXPECT_EQ(home->loadingLayer(), nullptr);

    isLoading.set(true);
    ASSERT_NE(home->loadingLayer(), nullptr);
    EXPECT_EQ(home->content(), signIn);
    EXPECT_EQ(home->loadingLayer()->geometry(), home->rect());
    ASSERT_NE(home->loadingLayer()->icon(), nullptr);
    // QTest sends the click straight to the widget it is given, so childAt() has to pick the
    // topmost one at that point, as a real click would. Aiming at the button itself would bypass
    // the layer.
    QTest::mouseClick(home.get()->childAt(signIn->geometry().center()), Qt::LeftButton);
    EXPECT_EQ(signInClicks, 0);

    isLoading.set(false);
    settle();
    EXPECT_EQ(home->loadingLayer(), nullptr);
    QTest::mouseClick(home.get()->childAt(signIn->geometry().center()), Qt::LeftButton);
    EXPECT_EQ(signInClicks, 1);
    EXPECT_EQ(signInScreensMade, 1);
}

TEST_F(SessionHomeTest, TheKeyboardCannotReachTheSignInScreenUnderTheLayer) {
    // Keys move focus only in the active window.
    QApplication::setActiveWindow(home.get());
    QWidget* signIn = home->content();
    signIn->setFocus();
    ASSERT_EQ(QApplication::focusWidget(), signIn);
    isLoading.set(true);
    LoadingLayer* layer = home->loadingLayer();
    ASSERT_NE(layer, nullptr);
    EXPECT_EQ(QApplication::focusWidget(), layer);
    for (const Qt::Key key : {Qt::Key_Tab, Qt::Key_Backtab}) {
        QTest::keyClick(QApplication::focusWidget(), key);
        EXPECT_EQ(QApplication::focusWidget(), layer);
        // Space presses a focused button, so a focus that had slipped through to the sign-in
        // screen would also show up in signInClicks.
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Space);
    }
    EXPECT_EQ(signInClicks, 0);
}

TEST_F(SessionHomeTest, SigningInShowsTheSignedInHomeAndSigningOutAFreshSignInScreen) {
    // The user is set while loading is still on, so the switch to the signed-in home happens with
    // the layer up.
    isLoading.set(true);
    isLoggedIn.set(true);
    isLoading.set(false);
    settle();
    EXPECT_EQ(home->content()->objectName(), QStringLiteral("signedIn"));
    EXPECT_TRUE(home->isShowingSignedIn());
    EXPECT_EQ(home->loadingLayer(), nullptr);  // the layer is only over the sign-in screen

    isLoggedIn.set(false);
    settle();
    EXPECT_EQ(home->content()->objectName(), QStringLiteral("signIn"));
    EXPECT_EQ(signInScreensMade, 2);
    // Two sign-in buttons have been made by now, but only the second is left in the tree: the
    // first was destroyed, not hidden.
    EXPECT_EQ(home->findChildren<QPushButton*>().size(), 1);
}

// The stored session's check ends either way; the sign-in screen is made only
// when it ends without a session.
TEST_F(SessionHomeTest, WhileTheStoredSessionIsCheckedABlankFaceUnderTheLayerShows) {
    // Both rounds use the same home, so the second one starts from the signed-in page the first
    // one left.
    for (const bool valid : {true, false}) {
        SCOPED_TRACE(valid ? "valid session" : "no valid session");
        isLoggedIn.set(false);
        isCheckingSession.set(true);
        settle();
        // Reset only after settling: the set-up has already made a sign-in screen, and signing out
        // at the top of the round may make another. From here the counts cover just the end of the
        // check.
        signInScreensMade = 0;
        signedInHomesMade = 0;
        EXPECT_TRUE(home->isShowingSessionCheck());
        EXPECT_EQ(home->content()->objectName(), QStringLiteral("sessionCheckFace"));
        ASSERT_NE(home->loadingLayer(), nullptr);
        EXPECT_EQ(home->loadingLayer()->geometry(), home->rect());

        // Opening the session sets the user before the check ends.
        isLoggedIn.set(valid);
        isCheckingSession.set(false);
        settle();
        EXPECT_EQ(home->content()->objectName(),
                  valid ? QStringLiteral("signedIn") : QStringLiteral("signIn"));
        EXPECT_EQ(home->loadingLayer(), nullptr);
        EXPECT_EQ(signInScreensMade, valid ? 0 : 1);
        EXPECT_EQ(signedInHomesMade, valid ? 1 : 0);
        EXPECT_EQ(home->findChildren<QWidget*>(QStringLiteral("sessionCheckFace")).size(), 0);
    }
}

}  // namespace
