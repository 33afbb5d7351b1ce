#pragma once

#include "services/core/app_icon_style.h"
#include "services/core/guarded_settings.h"

#include <QObject>

// The dark-or-light choice and the icon style, kept in the "settings" box.
// Starts dark with gradient icons; `onInit` installs the design tokens'
// dark test and reads the stored choices.
class ThemeController : public QObject {
    Q_OBJECT
    Q_PROPERTY(bool isDark READ isDark NOTIFY isDarkChanged)

public:
    explicit ThemeController(SettingsBox* settings, QObject* parent = nullptr);
    ~ThemeController() override;

    void onInit();

    bool isDark() const { return m_isDark; }
    AppIconStyle iconStyle() const { return m_iconStyle; }

    void toggleTheme();
    void toggleIconStyle();

    // The controller that views without one of their own follow: the first
    // one initialised, until it is destroyed.
    static ThemeController* active();

Q_SIGNALS:
    void isDarkChanged(bool dark);
    void iconStyleChanged(AppIconStyle style);

private:
    void apply(bool dark);
    void save(bool dark);
    void loadSaved();
    void loadIconStyle();
    void setDark(bool dark);

    GuardedSettings m_settings;
    bool m_isDark = true;
    AppIconStyle m_iconStyle = AppIconStyle::Gradient;
    bool m_ownsResolver = false;
};
