#pragma once

#include <QPointer>
#include <QString>
#include <QWidget>

#include <functional>
#include <memory>

#include "services/core/auth_settings.h"

class DeepLinkSource;
class ExternalUrlOpener;
class FileDialogs;
class NetworkConnectivity;
class Preferences;
class SecureStore;
struct AppHost;

// The platform plug-ins the application works with: those the program gave,
// and the library's own for those it left out (the system keyring, Qt's
// network information, the desktop's URL handler, Qt's file dialogs over the
// program's window, and a deep-link source that knows only the launch's
// arguments). Lives until the process ends.
class AppPlatform {
public:
    // `preferencesFile` empty: the platform's settings store.
    AppPlatform(const AppHost& host, const QString& preferencesFile = {},
                AuthSettings authSettings = AuthSettings::fromBuild());
    ~AppPlatform();
    AppPlatform(const AppPlatform&) = delete;
    AppPlatform& operator=(const AppPlatform&) = delete;

    SecureStore& secureStore() { return *m_secureStore; }
    DeepLinkSource& deepLinks() { return *m_deepLinks; }
    Preferences& preferences() { return *m_preferences; }
    // An opener for the registry to own, using the program's when it gave one.
    std::unique_ptr<ExternalUrlOpener> makeUrlOpener() const;
    // A source for the connectivity service to own, following the program's
    // plug-in when it gave one.
    std::unique_ptr<NetworkConnectivity> makeConnectivitySource() const;
    // File dialogs for the registry to own, using the program's when it gave them.
    std::unique_ptr<FileDialogs> makeFileDialogs() const;
    const std::function<void()>& bringToFront() const { return m_bringToFront; }
    // Where the session signs in.
    const AuthSettings& authSettings() const { return m_authSettings; }

private:
    std::unique_ptr<SecureStore> m_ownSecureStore;
    std::unique_ptr<DeepLinkSource> m_ownDeepLinks;
    std::unique_ptr<Preferences> m_preferences;
    SecureStore* m_secureStore;
    DeepLinkSource* m_deepLinks;
    ExternalUrlOpener* m_hostOpener;
    NetworkConnectivity* m_hostConnectivity;
    FileDialogs* m_hostFileDialogs;
    QPointer<QWidget> m_root;
    std::function<void()> m_bringToFront;
    AuthSettings m_authSettings;
};
