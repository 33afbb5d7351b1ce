// The contract between the velkora2 program and the application library: the
// program loads the library, fills an AppHost and calls the one exported entry.
// Both sides are built together by the same compiler, so C++ types may cross.
#pragma once

#include <QStringList>

#include <functional>

class QWidget;
class AudioPlayback;
class DeepLinkSource;
class ExternalUrlOpener;
class FileDialogs;
class NetworkConnectivity;
class PushKitCore;
class SecureStore;
class WebViewWindow;

// The platform plug-ins, owned by the program and alive until the library's
// window is gone. A null entry means the library uses its own default.
struct PlatformPlugins {
    DeepLinkSource* deepLinks = nullptr;
    NetworkConnectivity* connectivity = nullptr;
    SecureStore* secureStore = nullptr;
    ExternalUrlOpener* urlOpener = nullptr;
    // Raises the program's window (restore when minimised, keep maximised).
    std::function<void()> bringToFront;
    AudioPlayback* audio = nullptr;
    WebViewWindow* webViewWindow = nullptr;
    FileDialogs* fileDialogs = nullptr;
    // Inactive where the platform has no push service; its calls still complete.
    PushKitCore* pushKitCore = nullptr;
};

inline constexpr int kAppHostVersion = 1;

struct AppHost {
    int version = kAppHostVersion;
    // The widget the library fills with the application.
    QWidget* root = nullptr;
    // The launch arguments in UTF-8, without the program's path.
    QStringList arguments;
    PlatformPlugins plugins;
    // Called once, after the application has drawn its first content.
    std::function<void()> firstFrameDrawn;
};

// Name of the exported entry, for the program's symbol lookup.
inline constexpr char kAppEntrySymbol[] = "velkora_app_start";

// Starts the application inside host->root. Returns 0 when it started; any
// other value means it could not start and has already said why.
using AppEntryFunction = int (*)(AppHost* host);
