#include "runner/platform/native_desktop.h"

#include <QDir>
#include <QStandardPaths>
#include <QWidget>

namespace NativeDesktop {

void attachDebugConsole() {
    // A debugger's or terminal's output streams are already the process's own.
}

SingleInstanceChannel::Location instanceLocation() {
    // The runtime folder is the user's alone (mode 0700, as Qt checks), so the
    // socket and the lock cannot be reached or replaced by another user.
    const QDir runtime(QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation));
    return {runtime.filePath(QStringLiteral("velkora2.socket")),
            runtime.filePath(QStringLiteral("velkora2.lock"))};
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
