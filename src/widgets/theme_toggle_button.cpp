/*
 * Keeps the button in step with the theme controller: a click asks for the toggle, and the new
 * state is shown when isDarkChanged comes back, so a theme changed elsewhere shows here too.
 */
#include "widgets/theme_toggle_button.h"

#include "config/app_icons.h"
#include "services/core/theme_controller.h"

ThemeToggleButton::ThemeToggleButton(QWidget* parent, ThemeController* controller)
    : IconToggleButton(Transition::FadeRotate, 280, parent)
    , m_controller(controller ? controller : ThemeController::active()) {
    setObjectName(QStringLiteral("themeToggle"));
    // With neither a given nor an active controller, the dark state is shown and the click is not
    // connected.
    showValue(m_controller ? m_controller->isDark() : true, false);
    if (m_controller) {
        connect(m_controller, &ThemeController::isDarkChanged, this,
                [this](bool dark) { showValue(dark, true); });
        connect(this, &QAbstractButton::clicked, m_controller, &ThemeController::toggleTheme);
    }
}

char32_t ThemeToggleButton::glyphFor(bool dark) const {
    return dark ? AppIcons::kLightMode : AppIcons::kDarkMode;
}

QString ThemeToggleButton::tooltipFor(bool dark) const {
    return dark ? QStringLiteral("Aydınlık moda geç") : QStringLiteral("Karanlık moda geç");
}
