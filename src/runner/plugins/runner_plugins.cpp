/*
 * Builds the platform plug-ins and publishes each as a raw pointer in the table the application
 * receives. Ownership stays in the private Owned struct, which keeps the concrete types out of the
 * header. The table is therefore only usable while the RunnerPlugins object lives.
 */
#include "runner/plugins/runner_plugins.h"

#include "platform/keychain_secure_store.h"
#include "platform/qt_file_dialogs.h"
#include "platform/qt_network_connectivity.h"
#include "runner/plugins/browser_web_view_window.h"
#include "runner/plugins/forwarded_deep_links.h"
#include "runner/plugins/inactive_push_kit_core.h"
#include "runner/plugins/qt_audio_playback.h"
#include "widgets/desktop_url_opener.h"

// Members are made top to bottom and destroyed bottom to top.
struct RunnerPlugins::Owned {
    std::unique_ptr<ForwardedDeepLinks> deepLinks;
    std::unique_ptr<QtAudioPlayback> audio;
    std::unique_ptr<QtNetworkConnectivity> connectivity;
    std::unique_ptr<DesktopUrlOpener> browser;
    std::unique_ptr<BrowserWebViewWindow> webViewWindow;
    std::unique_ptr<QtFileDialogs> fileDialogs;
    std::unique_ptr<InactivePushKitCore> pushKitCore;
    std::unique_ptr<KeychainSecureStore> secureStore;
    std::unique_ptr<DesktopUrlOpener> urlOpener;
};

RunnerPlugins::RunnerPlugins(QString initialLink, QWidget* window,
                             std::function<void()> bringToFront)
    : m_owned(std::make_unique<Owned>()) {
    Owned& owned = *m_owned;
    owned.deepLinks = std::make_unique<ForwardedDeepLinks>(std::move(initialLink));
    // Kept under its concrete type as well, because the runner calls deliver(), which
    // ForwardedDeepLinks adds itself and does not override.
    m_deepLinks = owned.deepLinks.get();
    m_plugins.deepLinks = owned.deepLinks.get();

    owned.audio = std::make_unique<QtAudioPlayback>();
    m_plugins.audio = owned.audio.get();

    owned.connectivity = std::make_unique<QtNetworkConnectivity>();
    m_plugins.connectivity = owned.connectivity.get();

    owned.browser = std::make_unique<DesktopUrlOpener>();
    // The window keeps a reference to this opener, so the opener is made first; as the earlier
    // member of Owned it is also destroyed later.
    owned.webViewWindow = std::make_unique<BrowserWebViewWindow>(*owned.browser);
    m_plugins.webViewWindow = owned.webViewWindow.get();

    owned.fileDialogs = std::make_unique<QtFileDialogs>(window);
    m_plugins.fileDialogs = owned.fileDialogs.get();

    owned.pushKitCore = std::make_unique<InactivePushKitCore>();
    m_plugins.pushKitCore = owned.pushKitCore.get();

    owned.secureStore =
        std::make_unique<KeychainSecureStore>(QString::fromLatin1(kSecureStoreService));
    m_plugins.secureStore = owned.secureStore.get();

    owned.urlOpener = std::make_unique<DesktopUrlOpener>();
    m_plugins.urlOpener = owned.urlOpener.get();

    m_plugins.bringToFront = std::move(bringToFront);
}

// Defined here because destroying m_owned needs the complete Owned, which the header only
// declares.
RunnerPlugins::~RunnerPlugins() = default;
