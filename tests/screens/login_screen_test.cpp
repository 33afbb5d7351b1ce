/*
 * Drives the sign-in screen by clicking its buttons, with the sign-in call itself replaced by a
 * coroutine the test supplies. The fixture's coroutine stops at a gate, so a test can look at the
 * screen while a sign-in is pending and then open the gate to end it. The secure store test builds
 * its own window instead and passes a coroutine that fails. Animation time is process-wide state,
 * so it is set to 0 at the start and has to be set back to 1 at the end.
 */
#include "screens/core/login_screen.h"

#include <gtest/gtest.h>

#include <QVBoxLayout>

#include "platform/secure_store.h"
#include "screens/core/register_screen.h"
#include "support/run_coroutine.h"
#include "support/signal_gate.h"
#include "support/snack_bar_recorder.h"
#include "widgets/animations/animation_time_scale.h"
#include "widgets/app_navigator.h"
#include "widgets/app_primary_button.h"
#include "widgets/core/app_text_button.h"

namespace {

// The sign-in screen as the navigator's first page, signing in through a
// call the test holds open.
class LoginScreenTest : public ::testing::Test {
protected:
    void SetUp() override {
        AnimationTimeScale::set(0);
        screen = new LoginScreen([this]() -> QCoro::Task<> {
            ++signIns;
            co_await gate.wait();
        });
        navigator = new AppNavigator(screen);
        auto* layout = new QVBoxLayout(&window);
        layout->setContentsMargins(0, 0, 0, 0);
        layout->addWidget(navigator);
        window.resize(1000, 700);
        window.show();
        QCoreApplication::processEvents();
    }
    void TearDown() override {
        // Lets go a sign-in still waiting at the gate, and gives it an event turn to finish while
        // its screen exists.
        gate.open(0);
        QCoreApplication::processEvents();
        window.hide();
        AnimationTimeScale::set(1);
    }

    SignalGate gate;
    int signIns = 0;
    // Declared after the gate and so destroyed before it. The layout makes the navigator a child
    // of this window, which deletes it.
    QWidget window;
    LoginScreen* screen = nullptr;
    AppNavigator* navigator = nullptr;
};

TEST_F(LoginScreenTest, ATapWhileTheBrowserIsBeingOpenedDoesNothingMore) {
    screen->signInButton()->click();
    // The gate still holds the first call here, so the count below stays at 1.
    screen->signInButton()->click();
    EXPECT_EQ(signIns, 1);
    EXPECT_TRUE(screen->signInButton()->isBusy());
    gate.open(0);
    ASSERT_TRUE(waitUntil([this] { return !screen->signInButton()->isBusy(); }));
    screen->signInButton()->click();
    EXPECT_EQ(signIns, 2);
}

TEST(LoginScreenSecureStore, ASignInThatCannotWriteTheSecureStoreSaysWhyAndFreesTheButton) {
    AnimationTimeScale::set(0);
    QWidget window;
    auto* layout = new QVBoxLayout(&window);
    auto* screen = new LoginScreen([]() -> QCoro::Task<> {
        // The co_return after the throw makes this lambda a coroutine: the error is kept in the
        // task and reaches the screen when it awaits, not while it makes the call.
        throw SecureStoreError(QStringLiteral("The name org.freedesktop.secrets was not provided"));
        co_return;
    });
    layout->addWidget(screen);
    window.resize(1000, 700);
    window.show();
    SnackBarRecorder bars(&window);
    screen->signInButton()->click();
    ASSERT_TRUE(waitUntil([screen] { return !screen->signInButton()->isBusy(); }));
    const std::optional<SnackBarRecorder::Entry> told =
        bars.find(LoginScreen::kSecureStoreUnreachableText);
    ASSERT_TRUE(told.has_value()) << bars.messages().join(u'|').toStdString();
    EXPECT_TRUE(told->isError);
    EXPECT_EQ(LoginScreen::kSecureStoreUnreachableText,
              u"Güvenli anahtar deposuna erişilemiyor. Oturum açmak için masaüstü anahtarlığının "
              u"çalışması gerekir."_qs);
    window.hide();
    AnimationTimeScale::set(1);
}

TEST_F(LoginScreenTest, TheRegistrationLinkOpensTheRegistrationScreenAboveIt) {
    screen->registerButton()->click();
    // The sign-in page counts as 1, so the registration page on top makes 2.
    ASSERT_EQ(navigator->depth(), 2);
    EXPECT_NE(qobject_cast<RegisterScreen*>(navigator->currentPage()), nullptr);
    navigator->pop();
    ASSERT_TRUE(waitUntil([this] { return navigator->depth() == 1; }));
    EXPECT_EQ(navigator->currentPage(), screen);
}

}  // namespace
