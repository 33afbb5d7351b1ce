/*
 * Brings the application up in the host's root widget. `start` checks the host, puts the platform
 * into the global registry and launches the `startUp` coroutine, which opens the boxes, registers
 * the services, installs the theme and builds the frame. Since `startUp` may suspend while the
 * boxes open, it can end before or after `start` returns. Both share a `StartProgress`, which
 * decides which of them reports a failure, so the user is told once.
 */
#include "app/app_start.h"

#include "app/app_platform.h"
#include "app/detached_task.h"
#include "app/first_frame_watcher.h"
#include "app/my_app.h"
#include "app/service_registration.h"
#include "app/unreadable_records_notice.h"
#include "app/url_scheme_registrar.h"
#include "config/app_theme.h"
#include "config/app_theme_installer.h"
#include "platform/app_host.h"
#include "platform/file_dialogs.h"
#include "screens/core/login_screen.h"
#include "screens/core/main_layout.h"
#include "services/core/auth_service.h"
#include "services/core/global_sync_service.h"
#include "services/core/push_notification_service.h"
#include "services/core/quorv_settings_box.h"
#include "services/core/theme_controller.h"
#include "services/core/widget_sync_service.h"
#include "util/boxes/quorv_registry.h"
#include "util/registry.h"
#include "widgets/external_url_opener.h"
#include "widgets/form_wheel_guard.h"

#include <QCoreApplication>
#include <QUrl>
#include <QVBoxLayout>

namespace {

// How far the start got, shared between the entry and the start-up task.
struct StartProgress {
    bool finished = false;
    std::optional<QString> failure;
    // The entry has returned: a failure from now on ends the event loop.
    bool entryReturned = false;
    // Takes the message and whether the event loop is already running.
    StartFailure::Presenter present;
};

Registry& startRegistry() {
    return Registry::global();
}

// Looks up services that must already be registered, so it runs after `registerAll`. A lookup that
// throws a standard exception is caught in `startUp`.
MyApp* makeFrame(AppPlatform& platform, AppStartOptions& options, QWidget* root) {
    auto& session = startRegistry().find<AuthService>();
    auto& sync = startRegistry().find<GlobalSyncService>();
    auto& widgetSync = startRegistry().find<WidgetSyncService>();
    auto& push = startRegistry().find<PushNotificationService>();
    // Covers a session that is already logged in before the frame exists; the same registration is
    // also among the reactions given to `MyApp` below.
    if (session.isLoggedIn()) {
        runDetached(push.registerDevice());
    }
    // The lambdas capture services by reference, so they may run only while the global registry
    // still holds them.
    MyApp::Session reactions{
        session.isLoggedIn,
        session.isLoading,
        session.isCheckingStoredSession,
        [&session](const QString& link, const QString&) {
            runDetached(session.exchangeCodeForToken(QUrl(link)));
        },
        [&sync] { runDetached(sync.synchronize()); },
        {[&widgetSync] { runDetached(widgetSync.refreshNow()); },
         [&push] { runDetached(push.registerDevice()); }},
        {[&widgetSync] { runDetached(widgetSync.refreshNow()); }},
    };
    MyApp::Pages pages{[] { return new LoginScreen; }, &AppStart::signedInHome};
    MyApp::Links links{
        platform.deepLinks(),
        options.schemeRegistrar ? options.schemeRegistrar() : UrlSchemeRegistrar::forThisPlatform(),
        QCoreApplication::applicationFilePath()};
    auto* frame = new MyApp(std::move(reactions), std::move(pages), std::move(links),
                            options.syncInterval, root);
    // A layout the host already set is kept and the frame is added to it; only a bare root gets a
    // new one without margins.
    if (!root->layout()) {
        auto* layout = new QVBoxLayout(root);
        layout->setContentsMargins(0, 0, 0, 0);
    }
    root->layout()->addWidget(frame);
    root->window()->setWindowTitle(QLatin1String(MyApp::kTitle));
    new UnreadableRecordsNotice(startRegistry().find<QuorvRegistry>().pendingRecordsUnreadable,
                                frame);
    return frame;
}

// Before the entry has returned this only records the message, and `start` presents it; afterwards
// nobody is left to read the record, so it is presented here.
void startFailed(const std::shared_ptr<StartProgress>& progress, const QString& message) {
    progress->failure = message;
    progress->finished = true;
    if (progress->entryReturned) {
        progress->present(message, true);
    }
}

// Takes its arguments by value because the coroutine can outlive the call to `start`; references
// to the caller's host or options could dangle after the first suspension. `AppPlatform` must be
// in the registry beforehand.
QCoro::Task<> startUp(AppHost host, AppStartOptions options,
                      std::shared_ptr<StartProgress> progress) {
    AppPlatform& platform = startRegistry().find<AppPlatform>();
    try {
        QuorvRegistry& boxes = startRegistry().put<QuorvRegistry>(
            std::make_unique<QuorvRegistry>(platform.secureStore(), options.boxFolder));
        // The wait at which control may go back to `start` with the boxes not yet open. Everything
        // below depends on them and so comes after it.
        co_await boxes.init();
    } catch (const std::exception& error) {
        // Only errors from opening the boxes are worded by `storeMessage`; those from the later
        // steps are shown with their own text.
        startFailed(progress, StartFailure::storeMessage(QString::fromUtf8(error.what())));
        co_return;
    }
    try {
        startRegistry().put<SettingsBox>(
            std::make_unique<QuorvSettingsBox>(startRegistry().find<QuorvRegistry>()));
        startRegistry().put<ExternalUrlOpener>(platform.makeUrlOpener());
        startRegistry().put<FileDialogs>(platform.makeFileDialogs());
        ServiceRegistration::registerAll(platform);
        // The theme controller is looked up after the services are registered, and the theme is
        // installed before the frame's widgets are made.
        const bool dark = startRegistry().find<ThemeController>().isDark();
        installAppTheme(dark ? getAppTheme() : getAppLightTheme());
        FormWheelGuard::install();
        MyApp* frame = makeFrame(platform, options, host.root);
        FirstFrameWatcher::attach(frame, host.firstFrameDrawn);
    } catch (const std::exception& error) {
        startFailed(progress, QString::fromUtf8(error.what()));
        co_return;
    }
    progress->finished = true;
}

}  // namespace

int AppStart::start(AppHost* host, AppStartOptions options) {
    auto progress = std::make_shared<StartProgress>();
    // Binds `kStoreFailed` as the exit code, so the callers of `present` give only the message and
    // the running flag.
    progress->present =
        options.presentFailure ? options.presentFailure : [](const QString& message, bool running) {
            StartFailure::present(message, running, kStoreFailed);
        };
    // The version is compared before `root` is read, and nothing has entered the registry yet, so
    // a refused host leaves no state behind.
    if (!host || host->version != kAppHostVersion || !host->root) {
        progress->present(QStringLiteral("Uygulama penceresi verilmedi."), false);
        return kBadHost;
    }
    startRegistry().put<AppPlatform>(std::make_unique<AppPlatform>(
        *host, options.preferencesFile, options.authSettings.value_or(AuthSettings::fromBuild())));
    // Everything the library made lives as long as its window: the program's
    // plug-ins and its application object are still there then, and the
    // boxes are closed before the program ends.
    QObject::connect(host->root, &QObject::destroyed, [] { Registry::global().clear(); });
    // A QCoro task begins at once, so `startUp` runs inside this call up to its first real
    // suspension. If `init` throws without suspending, the failure is already recorded here, and
    // the branch below presents it with `false` and returns 1. If it throws after suspending,
    // `start` has returned 0 and `startFailed` presents it with `true`.
    runDetached(startUp(*host, std::move(options), progress));
    if (progress->finished && progress->failure) {
        progress->present(*progress->failure, false);
        return kStoreFailed;
    }
    progress->entryReturned = true;
    return kStarted;
}

QWidget* AppStart::signedInHome() {
    return new MainLayout;
}
