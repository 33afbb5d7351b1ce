#pragma once

#include "config/app_icon_palette.h"
#include "services/core/app_icon_style.h"

#include <QPointer>
#include <QWidget>

class ThemeController;

// An icon glyph in the colour pair chosen by its seed text: flat in the first
// colour, or a diagonal gradient from the first (top-left) to the second
// (bottom-right), following the icon style. Redraws when the style changes;
// the pair never does.
class AppColorIcon : public QWidget {
    Q_OBJECT

public:
    AppColorIcon(char32_t glyph, const QString& seed, int size, QWidget* parent = nullptr,
                 ThemeController* controller = nullptr);

    char32_t glyph() const { return m_glyph; }
    AppIconColors colors() const { return m_colors; }
    AppIconStyle iconStyle() const;

    QSize sizeHint() const override { return QSize(m_size, m_size); }

    // The brush the glyph is painted with inside `box`.
    static QBrush brushFor(const AppIconColors& colors, AppIconStyle style, const QRectF& box);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    char32_t m_glyph;
    AppIconColors m_colors;
    int m_size;
    QPointer<ThemeController> m_controller;
};
