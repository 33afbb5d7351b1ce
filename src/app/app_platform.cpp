/*
 * Settles, for each plug-in the host may supply, whether the application uses the host's object or
 * one made here. The secure store and the deep links are decided in the constructor and handed out
 * as references. The URL opener, connectivity source and file dialogs are made anew on each call,
 * because the caller takes ownership: a host object is then wrapped in a forwarder, so destroying
 * the result leaves the host's own object alone.
 */
#include "app/app_platform.h"

#include "app/forwarding_connectivity.h"
#include "app/launch_argument_deep_links.h"
#include "platform/app_host.h"
#include "platform/keychain_secure_store.h"
#include "platform/qt_file_dialogs.h"
#include "platform/qsettings_preferences.h"
#include "platform/qt_network_connectivity.h"
#include "widgets/desktop_url_opener.h"

namespace {

constexpr const char* kKeyringService = "velkora";

// The program's URL opener, owned by the program.
class ForwardingUrlOpener : public ExternalUrlOpener {
public:
    explicit ForwardingUrlOpener(ExternalUrlOpener& target) : m_target(target) {}
    bool open(const QUrl& url) override { return m_target.open(url); }

private:
    // Held by reference only, so the host's opener must outlive this wrapper.
    ExternalUrlOpener& m_target;
};

// The program's file dialogs, owned by the program.
class ForwardingFileDialogs : public FileDialogs {
public:
    explicit ForwardingFileDialogs(FileDialogs& target) : m_target(target) {}
    QCoro::Task<QStringList> openFiles(FileDialogOptions options) override {
        return m_target.openFiles(std::move(options));
    }
    QCoro::Task<std::optional<QString>> saveFile(FileDialogOptions options) override {
        return m_target.saveFile(std::move(options));
    }

private:
    FileDialogs& m_target;
};

std::unique_ptr<Preferences> platformPreferences(const QString& file) {
    if (file.isEmpty()) {
        return std::make_unique<QSettingsPreferences>();
    }
    return std::make_unique<QSettingsPreferences>(file);
}

}  // namespace

// Copies what it needs out of `host`, so the struct itself need not outlive the call; the plug-ins
// it points to must.
AppPlatform::AppPlatform(const AppHost& host, const QString& preferencesFile,
                         AuthSettings authSettings)
    : m_preferences(platformPreferences(preferencesFile))
    , m_secureStore(host.plugins.secureStore)
    , m_deepLinks(host.plugins.deepLinks)
    , m_hostOpener(host.plugins.urlOpener)
    , m_hostConnectivity(host.plugins.connectivity)
    , m_hostFileDialogs(host.plugins.fileDialogs)
    , m_root(host.root)
    , m_bringToFront(host.plugins.bringToFront)
    , m_authSettings(std::move(authSettings)) {
    // The raw pointer is what callers use; the owning pointer beside it is filled only for the
    // fallback and stays null when the host gave a store.
    if (!m_secureStore) {
        m_ownSecureStore = std::make_unique<KeychainSecureStore>(QLatin1String(kKeyringService));
        m_secureStore = m_ownSecureStore.get();
    }
    if (!m_deepLinks) {
        m_ownDeepLinks = std::make_unique<LaunchArgumentDeepLinks>(host.arguments);
        m_deepLinks = m_ownDeepLinks.get();
    }
}

// Defined here, where the owned types are complete; the header only declares them, and
// `unique_ptr` cannot delete an incomplete type.
AppPlatform::~AppPlatform() = default;

std::unique_ptr<ExternalUrlOpener> AppPlatform::makeUrlOpener() const {
    if (m_hostOpener) {
        return std::make_unique<ForwardingUrlOpener>(*m_hostOpener);
    }
    return std::make_unique<DesktopUrlOpener>();
}

std::unique_ptr<NetworkConnectivity> AppPlatform::makeConnectivitySource() const {
    if (m_hostConnectivity) {
        return std::make_unique<ForwardingConnectivity>(*m_hostConnectivity);
    }
    return std::make_unique<QtNetworkConnectivity>();
}

std::unique_ptr<FileDialogs> AppPlatform::makeFileDialogs() const {
    if (m_hostFileDialogs) {
        return std::make_unique<ForwardingFileDialogs>(*m_hostFileDialogs);
    }
    // `m_root` is a guarded pointer: once the root widget is destroyed it reads as null, and the
    // dialogs get no parent window.
    return std::make_unique<QtFileDialogs>(m_root ? m_root->window() : nullptr);
}
