#include "runner/platform/native_desktop.h"

#include <QDir>
#include <QWidget>

#include <unistd.h>

#include "runner/platform/posix/private_folder.h"
#include "util/console.h"

namespace NativeDesktop {

namespace {

SingleInstanceChannel::Location instanceLocationIn(const QString& folder) {
    const QDir dir(folder);
    return {dir.filePath(QStringLiteral("velkora2.socket")),
            dir.filePath(QStringLiteral("velkora2.lock")),
            dir.filePath(QStringLiteral("velkora2.running.lock"))};
}

}  // namespace

void attachDebugConsole() {
    // A debugger's or terminal's output streams are already the process's own.
}

InstanceLocation instanceLocation() {
    // The session's runtime folder when it is truly the user's; otherwise a
    // folder of our own in the temporary folder, never the shared folder itself.
    const QString runtime = qEnvironmentVariable("XDG_RUNTIME_DIR");
    QString runtimeProblem = QStringLiteral("XDG_RUNTIME_DIR is not set");
    if (!runtime.isEmpty()) {
        runtimeProblem = QDir::isAbsolutePath(runtime)
                             ? PrivateFolder::problemWith(runtime)
                             : runtime + QStringLiteral(" is not an absolute path");
        if (runtimeProblem.isEmpty()) {
            return {instanceLocationIn(runtime), {}};
        }
        AppConsole::line(QStringLiteral("velkora2: XDG_RUNTIME_DIR is not used: ") +
                         runtimeProblem);
    }
    const QString own =
        QDir(QDir::tempPath()).filePath(QStringLiteral("velkora2-%1").arg(::geteuid()));
    const QString problem = PrivateFolder::ensure(own);
    if (problem.isEmpty()) {
        return {instanceLocationIn(own), {}};
    }
    AppConsole::line(QStringLiteral("velkora2: the single-instance socket is not used, because ") +
                     problem +
                     QStringLiteral("; later starts cannot hand their links to this one"));
    return {std::nullopt, runtimeProblem + QStringLiteral("; ") + problem};
}

void allowForegroundHandOff() {
    // Window managers let the running instance raise itself.
}

void bringToForeground(QWidget* window) {
    window->raise();
    window->activateWindow();
}

void applySystemTheme(QWidget* /*window*/) {
    // The window manager draws the title bar in the desktop's theme.
}

void observeNativeEvent(QWidget* /*window*/, const QByteArray& /*eventType*/, void* /*message*/) {}

}  // namespace NativeDesktop
