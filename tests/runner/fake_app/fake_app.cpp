// The stand-in application. VELKORA_FAKE_APP_MODE says how its start ends:
// "run" (the default) starts and reports the first frame, "fail" refuses to
// start, "ask" reads "run" or "fail" from standard input first, so a test can
// hold a start open. The link "velkora://fake/close" closes the window.
#include <QByteArray>
#include <QJsonArray>
#include <QJsonDocument>
#include <QStringList>
#include <QTimer>
#include <QWidget>

#include <sys/resource.h>

#include <cstdio>
#include <iostream>
#include <string>
#include <type_traits>

#include "platform/app_host.h"
#include "platform/deep_link_source.h"

namespace {

// Writes one line per fact, the key, a space and the value. The flush is needed because output to
// a pipe is buffered in blocks, and a test waiting for a line would not see it yet.
void report(const QString& key, const QString& value) {
    std::printf("%s %s\n", qPrintable(key), value.toUtf8().constData());
    std::fflush(stdout);
}

// In "ask" mode this blocks the start until a line arrives. If the input ends first, the line is
// empty, which the caller treats as a refusal.
QString startMode() {
    const QByteArray mode = qgetenv("VELKORA_FAKE_APP_MODE");
    if (mode == "ask") {
        std::string line;
        std::getline(std::cin, line);
        return QString::fromStdString(line);
    }
    return mode.isEmpty() ? QStringLiteral("run") : QString::fromLatin1(mode);
}

// Lists the plugins that are set in the fixed order below, so a test can compare the whole text.
QString presentPlugins(const PlatformPlugins& plugins) {
    QStringList present;
    const auto note = [&present](bool there, const char* name) {
        if (there) {
            present.append(QLatin1String(name));
        }
    };
    note(plugins.deepLinks, "deepLinks");
    note(plugins.audio, "audio");
    note(plugins.connectivity, "connectivity");
    note(plugins.webViewWindow, "webViewWindow");
    note(plugins.fileDialogs, "fileDialogs");
    note(plugins.pushKitCore, "pushKitCore");
    note(plugins.secureStore, "secureStore");
    note(plugins.urlOpener, "urlOpener");
    note(bool(plugins.bringToFront), "bringToFront");
    return present.join(QLatin1Char(','));
}

// Logical and device sizes are both given: an 800x600 window at ratio 2 has a grab of 1600x1200
// pixels.
QString geometryText(QWidget* window) {
    const QRect frame = window->geometry();
    // A grab is made in device pixels.
    const QSize pixels = window->grab().size();
    return QStringLiteral("%1,%2 %3x%4 ratio %5 pixels %6x%7")
        .arg(frame.x())
        .arg(frame.y())
        .arg(frame.width())
        .arg(frame.height())
        .arg(window->devicePixelRatio())
        .arg(pixels.width())
        .arg(pixels.height());
}

}  // namespace

extern "C" Q_DECL_EXPORT int velkora_app_start(AppHost* host) {
    // An exported C name carries no parameter types, so this stops the build if the signature
    // drifts from the one the host expects.
    static_assert(std::is_same_v<decltype(&velkora_app_start), AppEntryFunction>);
    QWidget* window = host->root->window();
    report(QStringLiteral("version"), QString::number(host->version));
    report(QStringLiteral("arguments"),
           QString::fromUtf8(QJsonDocument(QJsonArray::fromStringList(host->arguments))
                                 .toJson(QJsonDocument::Compact)));
    report(QStringLiteral("visible-at-start"), window->isVisible() ? "yes" : "no");
    report(QStringLiteral("title"), window->windowTitle());
    rlimit files{};
    ::getrlimit(RLIMIT_NOFILE, &files);
    report(QStringLiteral("open-file-limit"),
           QStringLiteral("%1 of %2").arg(files.rlim_cur).arg(files.rlim_max));
    // The facts above are reported even for a refused start; the plugins are not touched until the
    // mode is "run".
    if (startMode() != QLatin1String("run")) {
        report(QStringLiteral("start"), QStringLiteral("failed"));
        return 1;
    }
    report(QStringLiteral("plugins"), presentPlugins(host->plugins));
    DeepLinkSource* links = host->plugins.deepLinks;
    report(QStringLiteral("initial-link"), links->takeInitialLink().value_or(QStringLiteral("-")));
    // Using the root as context ends the connection when the root is destroyed.
    QObject::connect(links, &DeepLinkSource::linkReceived, host->root,
                     [window](const QString& link) {
                         report(QStringLiteral("link"), link);
                         if (link == QLatin1String("velkora://fake/close")) {
                             window->close();
                         }
                     });
    // Runs from the event loop, after this function has returned 0, so the host must still exist
    // then. Visibility is reported on both sides of firstFrameDrawn() to show whether that call
    // reveals the window.
    QTimer::singleShot(0, host->root, [host, window] {
        report(QStringLiteral("visible-before-first-frame"), window->isVisible() ? "yes" : "no");
        host->firstFrameDrawn();
        report(QStringLiteral("geometry"), geometryText(window));
        report(QStringLiteral("started"), window->isVisible() ? "shown" : "hidden");
    });
    return 0;
}
