/*
 * Builds the root widget: it sets the locale, starts the deep-link router, registers the URL
 * scheme, then creates the session sync and nests the home in the navigator and the navigator in
 * the overlay. The session's flags are passed on by reference, so they must outlive this widget's
 * parts.
 */
#include "app/my_app.h"

#include "app/app_locale.h"
#include "app/deep_link_router.h"
#include "app/url_scheme_registrar.h"
#include "util/console.h"
#include "widgets/app_navigator.h"
#include "widgets/core/connectivity_overlay.h"

#include <QVBoxLayout>

namespace {

QPointer<AppNavigator>& myAppNavigator() {
    // A QPointer turns null when the navigator is destroyed, so navigatorKey() then returns null;
    // a later MyApp replaces it.
    static QPointer<AppNavigator> navigator;
    return navigator;
}

}  // namespace

MyApp::MyApp(Session session, Pages pages, Links links, std::chrono::milliseconds syncInterval,
             QWidget* parent)
    : QWidget(parent) {
    setObjectName(QStringLiteral("myApp"));
    setWindowTitle(QLatin1String(kTitle));
    installTurkishLocale();
    setLocale(QLocale(QLocale::Turkish, QLocale::Turkey));

    // Reads links.source before links is moved away, and must come before initDeepLinks(), which
    // calls start() on this router.
    m_router = std::make_unique<DeepLinkRouter>(links.source, std::move(session.exchangeCode));
    initDeepLinks(std::move(links));
    m_sync = new SessionSync(session.isLoggedIn, std::move(session.replay),
                             std::move(session.onSignIn), syncInterval, this);
    m_sync->setOnResume(std::move(session.onResume));

    m_home = new SessionHome(session.isLoggedIn, session.isLoading, session.isCheckingSession,
                             std::move(pages.signInScreen),
                             std::move(pages.signedInHome));
    m_navigator = new AppNavigator(m_home);
    m_navigator->setObjectName(QStringLiteral("appNavigator"));
    myAppNavigator() = m_navigator;
    m_overlay = new ConnectivityOverlay(m_navigator);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_overlay);
}

MyApp::~MyApp() = default;

AppNavigator* MyApp::navigatorKey() {
    return myAppNavigator();
}

void MyApp::initDeepLinks(Links links) {
    // Callbacks first: a registration that cannot be written must not keep
    // a sign-in from completing.
    m_router->start();
    // Without a registrar the links still work; only the registration is skipped.
    if (!links.registrar) {
        return;
    }
    try {
        // A std::exception from here ends as a console line, and the constructor carries on.
        links.registrar->registerScheme(links.programPath);
    } catch (const std::exception& error) {
        AppConsole::line(QStringLiteral("URL şeması kaydedilemedi: ") +
                         QString::fromUtf8(error.what()));
    }
}
