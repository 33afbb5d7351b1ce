/*
 * Holds the dark-or-light choice and the icon style, announces changes by signal and writes the
 * user's toggles to the settings. onInit has to run before the stored choices count: it installs
 * the resolver through which the design tokens ask for the mode, then loads both choices.
 */
#include "services/core/theme_controller.h"

#include "config/app_theme.h"
#include "config/app_theme_installer.h"
#include "config/theme_resolver.h"
#include "services/core/settings_keys.h"

#include <QPointer>
#include <QTimer>

namespace {

QPointer<ThemeController>& activeController() {
    // The QPointer turns null when its controller is destroyed, so a controller initialised later
    // can take the place.
    static QPointer<ThemeController> controller;
    return controller;
}

}  // namespace

ThemeController::ThemeController(SettingsBox* settings, QObject* parent)
    : QObject(parent), m_settings(settings) {}

ThemeController::~ThemeController() {
    if (m_ownsResolver) {
        resetThemeResolver();
    }
}

ThemeController* ThemeController::active() {
    return activeController();
}

void ThemeController::onInit() {
    QPointer<ThemeController> self(this);
    // The resolver may be asked after this object is gone; the guarded pointer then makes it
    // answer dark.
    setThemeResolver([self] { return self ? self->m_isDark : true; });
    m_ownsResolver = true;
    if (!activeController()) {
        activeController() = this;
    }
    loadSaved();
    loadIconStyle();
}

void ThemeController::toggleTheme() {
    apply(!m_isDark);
}

void ThemeController::apply(bool dark) {
    // The flag goes first, so the resolver already gives the new mode while the theme is
    // installed.
    setDark(dark);
    installAppTheme(dark ? getAppTheme() : getAppLightTheme());
    save(dark);
}

void ThemeController::save(bool dark) {
    m_settings.put(SettingsKeys::kIsDarkTheme, dark);
}

void ThemeController::toggleIconStyle() {
    m_iconStyle =
        m_iconStyle == AppIconStyle::Gradient ? AppIconStyle::Flat : AppIconStyle::Gradient;
    Q_EMIT iconStyleChanged(m_iconStyle);
    m_settings.put(SettingsKeys::kIconStyle, appIconStyleName(m_iconStyle));
}

void ThemeController::loadSaved() {
    // Only an explicit false selects light; the light theme replaces the
    // dark one once the event loop has drawn the first frame.
    if (m_settings.getBool(SettingsKeys::kIsDarkTheme) == false) {
        setDark(false);
        QTimer::singleShot(0, this, [this] {
            // A toggle may have come before this runs; without the check the light theme would
            // replace the dark one just chosen.
            if (!m_isDark) {
                installAppTheme(getAppLightTheme());
            }
        });
    }
}

void ThemeController::loadIconStyle() {
    if (m_settings.getString(SettingsKeys::kIconStyle) == QStringLiteral("flat")) {
        m_iconStyle = AppIconStyle::Flat;
        Q_EMIT iconStyleChanged(m_iconStyle);
    }
}

void ThemeController::setDark(bool dark) {
    // Setting the same mode again emits no signal.
    if (m_isDark == dark) {
        return;
    }
    m_isDark = dark;
    Q_EMIT isDarkChanged(dark);
}
