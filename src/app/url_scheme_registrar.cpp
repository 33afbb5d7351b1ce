/*
 * Picks the scheme registrar at compile time and hands its ownership to the caller.
 */
#include "app/url_scheme_registrar.h"

#include "app/desktop_entry_scheme_registrar.h"
#include "app/settings_current_user_registry.h"
#include "app/windows_url_scheme_registrar.h"

namespace {

// The Windows registrar with the registry it writes to.
class RegistrySchemeRegistrar : public UrlSchemeRegistrar {
public:
    void registerScheme(const QString& programPath) override {
        // The inner registrar holds only a reference to m_registry, so it is made for this one
        // call and cannot outlast it.
        WindowsUrlSchemeRegistrar(m_registry).registerScheme(programPath);
    }

private:
    SettingsCurrentUserRegistry m_registry;
};

}  // namespace

std::unique_ptr<UrlSchemeRegistrar> UrlSchemeRegistrar::forThisPlatform() {
#ifdef Q_OS_WIN
    return std::make_unique<RegistrySchemeRegistrar>();
#else
    return std::make_unique<DesktopEntrySchemeRegistrar>();
#endif
}
