// The Windows side of the program: console, single-instance names, the
// foreground hand-off and the title bar that follows the system's dark setting.
#include "runner/platform/native_desktop.h"

#include <QCryptographicHash>
#include <QDir>
#include <QStandardPaths>
#include <QWidget>

#include <windows.h>

#include <dwmapi.h>
#include <io.h>

#include <cstdio>
#include <iostream>

namespace {

// The window attribute that turns the title bar dark (immersive dark mode).
constexpr DWORD kDarkTitleBarAttribute = 20;
constexpr wchar_t kPersonalizeKey[] =
    L"Software\\Microsoft\\Windows\\CurrentVersion\\Themes\\Personalize";
constexpr wchar_t kAppsUseLightThemeValue[] = L"AppsUseLightTheme";

HWND windowHandle(QWidget* window) {
    return reinterpret_cast<HWND>(window->winId());
}

// Points a C stream at the console; when that fails, the stream's descriptor
// takes standard output's.
void reopenOnConsole(FILE* stream, int descriptor) {
    FILE* reopened = nullptr;
    if (freopen_s(&reopened, "CONOUT$", "w", stream) != 0) {
        _dup2(_fileno(stdout), descriptor);
    }
}

}  // namespace

namespace NativeDesktop {

void attachDebugConsole() {
    if (AttachConsole(ATTACH_PARENT_PROCESS)) {
        // Started from a command prompt: write there, unless redirected.
        if (_fileno(stdout) < 0) {
            reopenOnConsole(stdout, 1);
        }
        if (_fileno(stderr) < 0) {
            reopenOnConsole(stderr, 2);
        }
        std::ios::sync_with_stdio(true);
        return;
    }
    if (!IsDebuggerPresent() || !AllocConsole()) {
        return;
    }
    reopenOnConsole(stdout, 1);
    reopenOnConsole(stderr, 2);
    std::ios::sync_with_stdio(true);
}

InstanceLocation instanceLocation() {
    // Pipe names are machine-wide: the user's profile folder makes ours the
    // user's own; the server also restricts the pipe to the user's account.
    const QByteArray user =
        QCryptographicHash::hash(QDir::homePath().toUtf8(), QCryptographicHash::Sha256).toHex();
    const QDir temp(QStandardPaths::writableLocation(QStandardPaths::TempLocation));
    return {SingleInstanceChannel::Location{
                QStringLiteral("velkora2-") + QString::fromLatin1(user.left(32)),
                temp.filePath(QStringLiteral("velkora2.lock")),
                temp.filePath(QStringLiteral("velkora2.running.lock"))},
            {}};
}

void allowForegroundHandOff() {
    // The start the user just made may give the foreground away; the running
    // instance takes it when it raises its window.
    AllowSetForegroundWindow(ASFW_ANY);
}

void bringToForeground(QWidget* window) {
    const HWND handle = windowHandle(window);
    SetWindowPos(handle, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_SHOWWINDOW);
    SetForegroundWindow(handle);
    window->activateWindow();
}

void applySystemTheme(QWidget* window) {
    DWORD lightTheme = 1;
    DWORD size = sizeof(lightTheme);
    if (RegGetValueW(HKEY_CURRENT_USER, kPersonalizeKey, kAppsUseLightThemeValue, RRF_RT_REG_DWORD,
                     nullptr, &lightTheme, &size) != ERROR_SUCCESS) {
        // No setting (older systems): the title bar keeps the system default.
        return;
    }
    const BOOL dark = lightTheme == 0 ? TRUE : FALSE;
    DwmSetWindowAttribute(windowHandle(window), kDarkTitleBarAttribute, &dark, sizeof(dark));
}

void observeNativeEvent(QWidget* window, const QByteArray& eventType, void* message) {
    if (eventType != "windows_generic_MSG") {
        return;
    }
    const auto* msg = static_cast<const MSG*>(message);
    if (msg->message == WM_DWMCOLORIZATIONCOLORCHANGED && msg->hwnd == windowHandle(window)) {
        applySystemTheme(window);
    }
}

}  // namespace NativeDesktop
