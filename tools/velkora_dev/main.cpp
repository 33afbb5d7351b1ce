// Runs the application library without the velkora2 program: a window, the
// library's start-up with development plug-ins, and nothing written outside
// the chosen folder (the secure store is in memory, the browser is replaced
// by a printed address, links come from standard input, and the link scheme
// is never registered for the user).
//
//   velkora_dev [--home DIR] [--link LINK] [--quit-after-first-frame]
//
// Point it at the development server with a build whose default server is
// that server (see scripts/dev-server). Works under QT_QPA_PLATFORM=offscreen.

#include "app/app_start.h"
#include "app/url_scheme_registrar.h"
#include "dev_plugins.h"
#include "platform/app_host.h"
#include "platform/memory_secure_store.h"
#include "widgets/app_fonts.h"

#include <QApplication>
#include <QCommandLineParser>
#include <QDir>
#include <QTemporaryDir>
#include <QTimer>
#include <QWidget>

namespace {

class DevSchemeRegistrar : public UrlSchemeRegistrar {
public:
    void registerScheme(const QString&) override {}
};

}  // namespace

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("velkora_dev"));
    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral("Runs Velkora without its program."));
    parser.addHelpOption();
    const QCommandLineOption homeOption(
        QStringLiteral("home"), QStringLiteral("Folder of the boxes and preferences (kept)."),
        QStringLiteral("dir"));
    const QCommandLineOption linkOption(
        QStringLiteral("link"), QStringLiteral("The launch's own link."), QStringLiteral("link"));
    const QCommandLineOption quitOption(QStringLiteral("quit-after-first-frame"),
                                        QStringLiteral("Exit once the first frame is drawn."));
    parser.addOptions({homeOption, linkOption, quitOption});
    parser.process(app);
    AppFonts::ensureLoaded();

    QTemporaryDir scratch;
    const QString home = parser.isSet(homeOption) ? parser.value(homeOption) : scratch.path();
    QDir().mkpath(home);

    MemorySecureStore secureStore;
    PrintingUrlOpener opener;
    StdinDeepLinks links(parser.isSet(linkOption) ? std::optional(parser.value(linkOption))
                                                  : std::nullopt);
    QWidget window;
    window.resize(1280, 720);
    window.move(10, 10);

    AppHost host;
    host.root = &window;
    host.arguments = parser.positionalArguments();
    host.plugins.secureStore = &secureStore;
    host.plugins.urlOpener = &opener;
    host.plugins.deepLinks = &links;
    host.plugins.bringToFront = [&window] {
        window.showNormal();
        window.raise();
        window.activateWindow();
    };
    const bool quit = parser.isSet(quitOption);
    host.firstFrameDrawn = [&window, quit] {
        window.show();
        if (quit) {
            QTimer::singleShot(0, qApp, [] { QCoreApplication::exit(0); });
        }
    };

    AppStartOptions options;
    options.boxFolder = QDir(home).filePath(QStringLiteral("documents")).toStdString();
    options.preferencesFile = QDir(home).filePath(QStringLiteral("preferences.ini"));
    options.schemeRegistrar = [] { return std::make_unique<DevSchemeRegistrar>(); };
    const int started = AppStart::start(&host, std::move(options));
    if (started != AppStart::kStarted) {
        return started;
    }
    return app.exec();
}
