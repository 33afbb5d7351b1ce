#pragma once

#include "config/app_icon_palette.h"
#include "widgets/icon_toggle_button.h"

#include <QPointer>

class ThemeController;

// Switches the colour icons between gradient and flat. Its own icon is a
// colour icon seeded "icon-style-toggle", so it shows the current style.
class IconStyleToggleButton : public IconToggleButton {
    Q_OBJECT

public:
    explicit IconStyleToggleButton(QWidget* parent = nullptr,
                                   ThemeController* controller = nullptr);

protected:
    char32_t glyphFor(bool flat) const override;
    QString tooltipFor(bool flat) const override;
    void paintGlyph(QPainter& painter, const QRectF& box, bool flat) override;

private:
    QPointer<ThemeController> m_controller;
    AppIconColors m_colors;
};
