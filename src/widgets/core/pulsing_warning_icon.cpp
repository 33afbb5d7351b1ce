/*
 * Paints a round warning symbol whose size and glow swing together. One animation controller
 * drives both: each value change asks for a repaint, and currentScale() and currentGlow() derive
 * their numbers from the same progress, so they cannot drift apart.
 */
#include "widgets/core/pulsing_warning_icon.h"

#include "config/app_colors.h"
#include "config/app_curves.h"
#include "config/box_shadow.h"
#include "widgets/icon_glyph_painter.h"
#include "widgets/shadow_painter.h"

#include <QPainter>

PulsingWarningIcon::Palette PulsingWarningIcon::red() {
    // fromRgb() ignores the alpha part, so these six-digit numbers give opaque colours.
    return {QColor::fromRgb(0xF44336), QColor::fromRgb(0xD32F2F)};
}

PulsingWarningIcon::Palette PulsingWarningIcon::orange() {
    return {QColor::fromRgb(0xFF9800), QColor::fromRgb(0xF57C00)};
}

PulsingWarningIcon::PulsingWarningIcon(char32_t glyph, Palette palette, const QString& message,
                                       QWidget* parent)
    : QWidget(parent), m_glyph(glyph), m_palette(palette), m_pulse(kHalfCycleMs) {
    setObjectName(QStringLiteral("pulsingWarning"));
    setFixedSize(kSide, kSide);
    // The tooltip is also where message() reads from, so changing it later changes both.
    setToolTip(message);
    setAccessibleName(message);
    connect(&m_pulse, &AnimationController::valueChanged, this, qOverload<>(&QWidget::update));
    m_pulse.repeatWhileShown(this, true);
}

qreal PulsingWarningIcon::currentScale() const {
    // A curve output of 0.5 gives 0.92 + 0.13 = 1.05; the glow is then 0.60.
    return 0.92 + (1.18 - 0.92) * AppCurves::easeInOut().valueForProgress(m_pulse.value());
}

qreal PulsingWarningIcon::currentGlow() const {
    return 0.35 + (0.85 - 0.35) * AppCurves::easeInOut().valueForProgress(m_pulse.value());
}

void PulsingWarningIcon::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // Taken from a QRectF to get the true middle, 32; the integer rectangle would give 31.
    const QPointF centre = QRectF(rect()).center();
    // Moving to the centre and back makes the scale work about the middle instead of the top-left
    // corner. It covers all that follows, so the border also grows, from 1.5 to 1.77 at the peak.
    painter.translate(centre);
    painter.scale(currentScale(), currentScale());
    painter.translate(-centre);
    QRectF circle(0, 0, kCircle, kCircle);
    circle.moveCenter(centre);
    // The glow comes first so that the disc covers its middle.
    ShadowPainter::paint(
        painter, circle, kCircle / 2.0,
        {BoxShadow{AppColors::withOpacity(m_palette.main, currentGlow()), QPointF(), 12, 2}}, true);
    painter.setBrush(m_palette.shade700);
    painter.setPen(QPen(Qt::white, 1.5));
    painter.drawEllipse(circle);
    QRectF icon(0, 0, kIconSize, kIconSize);
    icon.moveCenter(centre);
    IconGlyphPainter::paint(painter, icon, m_glyph, QColor(Qt::white));
}
