/*
 * Gives the generic icon toggle button its theme icons and tooltips, and ties it to a theme
 * controller.
 */
#pragma once

#include "widgets/icon_toggle_button.h"

#include <QPointer>

class ThemeController;

// Switches between the dark and the light theme.
class ThemeToggleButton : public IconToggleButton {
    Q_OBJECT

public:
    // A null `controller` falls back on ThemeController::active().
    explicit ThemeToggleButton(QWidget* parent = nullptr, ThemeController* controller = nullptr);

protected:
    char32_t glyphFor(bool dark) const override;
    QString tooltipFor(bool dark) const override;

private:
    // Becomes null if the controller is destroyed before the button.
    QPointer<ThemeController> m_controller;
};
