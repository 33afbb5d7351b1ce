/*
 * Shows a sign-in card and runs a stored sign-in action when its button is pressed. The action is
 * a function handed in at construction, so the widget works the same with the registry's
 * AuthService or with another coroutine. An unreachable secure store can come to light in two
 * ways, as an exception from the action or as a flag on the session, and both end in the same
 * snack bar.
 */
#include "screens/core/login_screen.h"

#include "screens/core/register_screen.h"
#include "services/core/auth_service.h"
#include "util/registry.h"
#include "widgets/app_form.h"
#include "widgets/app_navigator.h"
#include "widgets/app_page_route.h"
#include "widgets/app_primary_button.h"
#include "widgets/core/accent_title.h"
#include "widgets/core/app_text_button.h"
#include "widgets/core/enclosing_navigator.h"
#include "widgets/core/form_card_page.h"
#include "widgets/core/login_medallion.h"

#include "widgets/snack_bars.h"

#include <QPointer>
#include <QTimer>
#include <QVBoxLayout>

namespace {

LoginScreen::SignIn loginThroughSession() {
    // Looks the service up at each press, not when the screen is built; the constructor below
    // copes with a registry that has none yet.
    return [] { return Registry::global().find<AuthService>().login(); };
}

}  // namespace

LoginScreen::LoginScreen(QWidget* parent) : LoginScreen(loginThroughSession(), parent) {
    if (AuthService* session = Registry::global().tryFind<AuthService>()) {
        watchSecureStore(*session);
    }
}

LoginScreen::LoginScreen(SignIn signIn, QWidget* parent)
    : QWidget(parent)
    , m_signInAction(std::move(signIn))
    , m_form(new AppForm)
    , m_signIn(new AppPrimaryButton(
          QStringLiteral("Giriş Yap"), std::nullopt, [this] { return submit(); }, true))
    , m_register(new AppTextButton(QStringLiteral("Hesabın yok mu? Kayıt ol"),
                                   [this] { openRegistration(); })) {
    setObjectName(QStringLiteral("loginScreen"));
    m_signIn->setObjectName(QStringLiteral("loginSignIn"));
    m_register->setObjectName(QStringLiteral("loginRegister"));

    auto* column = new QVBoxLayout(m_form);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    // The emblem's room for its glow below is the 24 of space before the title.
    column->addWidget(new LoginMedallion, 0, Qt::AlignHCenter);
    column->addWidget(new AccentTitle(QStringLiteral("GİRİŞ")));
    column->addSpacing(40);
    column->addWidget(m_signIn);
    column->addSpacing(8);
    column->addWidget(m_register, 0, Qt::AlignHCenter);
    column->addSpacing(12);

    m_page = new FormCardPage(m_form);
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->addWidget(m_page);
}

QCoro::Task<> LoginScreen::submit() {
    if (!m_form->validate()) {
        co_return;
    }
    // Signing in may outlast the screen, so the coroutine keeps its own copy of the action and a
    // QPointer to the screen. After the co_await no member may be touched unless `self` is still
    // set.
    const SignIn action = m_signInAction;
    const QPointer<LoginScreen> self(this);
    bool unreachable = false;
    // Only SecureStoreError is turned into a message; another exception leaves through the
    // returned task.
    try {
        co_await action();
    } catch (const SecureStoreError&) {
        // Nothing was started: no verifier is kept, no browser opened.
        unreachable = true;
    }
    if (unreachable && self) {
        showCustomSnackBar(self, kSecureStoreUnreachableText, true);
    }
}

void LoginScreen::watchSecureStore(AuthService& session) {
    const auto tell = [this, &session] {
        if (session.secureStoreUnreachable()) {
            // Lowered before the message is shown: if the subscription and the queued call both
            // run for one failure, the second finds false and stays silent.
            session.secureStoreUnreachable.set(false);
            showCustomSnackBar(this, kSecureStoreUnreachableText, true);
        }
    };
    session.secureStoreUnreachable.subscribe(this, tell);
    // A check that failed before this screen was built is told once it is in its window.
    QTimer::singleShot(0, this, tell);
}

void LoginScreen::openRegistration() {
    // Outside a navigator the press does nothing.
    if (AppNavigator* navigator = enclosingNavigator(this)) {
        navigator->pushRoute(new AppPageRoute(new RegisterScreen));
    }
}
