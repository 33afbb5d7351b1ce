#pragma once

#include <QString>

#include <chrono>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>

#include "app/session_home.h"
#include "app/session_sync.h"
#include "app/start_failure.h"
#include "services/core/auth_settings.h"

class UrlSchemeRegistrar;
struct AppHost;

// What a development or test run changes about the start; the program's
// own start leaves every value at its default.
struct AppStartOptions {
    // Where the box files live; empty: the user's documents folder.
    std::filesystem::path boxFolder;
    // The preferences file; empty: the platform's settings store.
    QString preferencesFile;
    // Writes the scheme's handler; none: this platform's own registrar.
    std::function<std::unique_ptr<UrlSchemeRegistrar>()> schemeRegistrar;
    // Tells the user why the start failed; none: StartFailure::present.
    StartFailure::Presenter presentFailure;
    std::chrono::milliseconds syncInterval = SessionSync::kReplayInterval;
    // Where the session signs in; none: the build's settings.
    std::optional<AuthSettings> authSettings;
};

// The library's start-up: the box store through the box registry, then every
// long-lived service in the table's order, then the application frame in the
// program's root widget.
class AppStart {
public:
    static constexpr int kStarted = 0;
    static constexpr int kStoreFailed = 1;
    static constexpr int kBadHost = 2;

    // kStarted when the frame is up or will be once the store's last step
    // (which may wait for the secure store) is done; a later failure then
    // ends the event loop with kStoreFailed after telling the user. Any
    // other value: the start failed and the user was told why.
    static int start(AppHost* host, AppStartOptions options = {});

    // The page shown while signed in.
    static QWidget* signedInHome();
};
