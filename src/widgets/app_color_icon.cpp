/*
 * Paints one glyph with a brush made from the seed's colour pair. The pair is picked once at
 * construction, while the style is asked for at each paint, so a style change needs only a
 * repaint.
 */
#include "widgets/app_color_icon.h"

#include "services/core/theme_controller.h"
#include "widgets/icon_glyph_painter.h"

#include <QLinearGradient>
#include <QPainter>

AppColorIcon::AppColorIcon(char32_t glyph, const QString& seed, int size, QWidget* parent,
                           ThemeController* controller)
    : QWidget(parent)
    , m_glyph(glyph)
    , m_colors(AppIconPalette::forSeed(seed))
    , m_size(size)
    , m_controller(controller ? controller : ThemeController::active()) {
    setFixedSize(size, size);
    setAttribute(Qt::WA_TranslucentBackground);
    // With neither a passed nor an active controller there is no signal to follow, and iconStyle()
    // answers with the gradient.
    if (m_controller) {
        connect(m_controller, &ThemeController::iconStyleChanged, this,
                qOverload<>(&QWidget::update));
    }
}

AppIconStyle AppColorIcon::iconStyle() const {
    return m_controller ? m_controller->iconStyle() : AppIconStyle::Gradient;
}

QBrush AppColorIcon::brushFor(const AppIconColors& colors, AppIconStyle style, const QRectF& box) {
    if (style == AppIconStyle::Flat) {
        return QBrush(colors.first);
    }
    // The gradient is laid in the box's own coordinates, so the glyph must be painted in that same
    // box.
    QLinearGradient gradient(box.topLeft(), box.bottomRight());
    gradient.setColorAt(0, colors.first);
    gradient.setColorAt(1, colors.second);
    return QBrush(gradient);
}

void AppColorIcon::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    const QRectF box(0, 0, m_size, m_size);
    IconGlyphPainter::paint(painter, box, m_glyph, brushFor(m_colors, iconStyle(), box));
}
