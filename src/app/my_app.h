#pragma once

#include <QPointer>
#include <QWidget>

#include <chrono>
#include <functional>
#include <memory>
#include <vector>

#include "app/session_home.h"
#include "app/session_sync.h"
#include "util/observable.h"

class AppNavigator;
class ConnectivityOverlay;
class DeepLinkRouter;
class DeepLinkSource;
class UrlSchemeRegistrar;

// The root of the interface: the title "Velkora", Turkish of Turkey, the
// connectivity warning over every page of the navigator, the home chosen by
// the session, the sign-in callbacks from the deep-link source, the scheme
// registration for the current user, and the periodic journal replay. It
// holds no data of its own.
class MyApp : public QWidget {
    Q_OBJECT

public:
    struct Session {
        const Rx<bool>& isLoggedIn;
        const Rx<bool>& isLoading;
        // The stored session is still being opened at start.
        const Rx<bool>& isCheckingSession;
        // Starts the exchange of a callback link's code, not waited for.
        std::function<void(const QString& link, const QString& code)> exchangeCode;
        // Starts one journal replay, not waited for.
        SessionSync::Work replay;
        // What else each sign-in starts.
        std::vector<SessionSync::Work> onSignIn;
        // What a return to the application starts while signed in.
        std::vector<SessionSync::Work> onResume;
    };

    struct Pages {
        SessionHome::Factory signInScreen;
        SessionHome::Factory signedInHome;
    };

    struct Links {
        DeepLinkSource& source;
        std::unique_ptr<UrlSchemeRegistrar> registrar;
        // The program the scheme's entries name.
        QString programPath;
    };

    MyApp(Session session, Pages pages, Links links,
          std::chrono::milliseconds syncInterval = SessionSync::kReplayInterval,
          QWidget* parent = nullptr);
    ~MyApp() override;

    static constexpr const char* kTitle = "Velkora";

    // The navigator of the frame shown now (the application's one navigator).
    static AppNavigator* navigatorKey();

    AppNavigator* navigator() const { return m_navigator; }
    SessionHome* home() const { return m_home; }
    ConnectivityOverlay* overlay() const { return m_overlay; }

private:
    void initDeepLinks(Links links);

    std::unique_ptr<DeepLinkRouter> m_router;
    SessionSync* m_sync;
    SessionHome* m_home;
    AppNavigator* m_navigator;
    ConnectivityOverlay* m_overlay;
};
