/*
 * Paints a rounded or circular box whose look comes from a function, called again for each paint,
 * shape and shadow refresh, so its colours can follow the palette. Shadows don't go through
 * paintEvent(): refreshShadows() hands them to the box's DepthEffect when the decoration is set
 * and on a palette change.
 */
#include "widgets/surface_box.h"

#include "widgets/animations/depth_effect.h"
#include "widgets/box_decoration_painter.h"
#include "widgets/ink_response.h"
#include "widgets/theme_events.h"

#include <QPainter>
#include <QPainterPath>

SurfaceBox::SurfaceBox(Decoration decoration, QWidget* parent)
    : QWidget(parent), m_decoration(std::move(decoration)) {
    // Calls the decoration function at once, so it must be ready to use when the box is
    // constructed.
    refreshShadows();
}

BoxDecoration SurfaceBox::outlined(const QColor& fill, const QColor& border, qreal borderWidth,
                                   qreal radius) {
    BoxDecoration d;
    d.color = fill;
    d.borderColor = border;
    d.borderWidth = borderWidth;
    d.borderSides = BoxDecoration::BorderSides::All;
    d.radius = radius;
    return d;
}

void SurfaceBox::setDecoration(Decoration decoration) {
    m_decoration = std::move(decoration);
    refreshShadows();
    update();
}

void SurfaceBox::setOverlayPainter(Painter painter) {
    m_overlay = std::move(painter);
    update();
}

void SurfaceBox::setInk(InkResponse* ink) {
    m_ink = ink;
}

QPainterPath SurfaceBox::shape() const {
    const BoxDecoration d = m_decoration();
    QPainterPath path;
    const QRectF box = rect();
    if (d.shape == BoxDecoration::Shape::Circle) {
        path.addEllipse(box);
    } else {
        // No more than half the shorter side: in an 80 by 40 box, a radius of 50 becomes 20.
        const qreal r = std::min(d.radius, std::min(box.width(), box.height()) / 2);
        path.addRoundedRect(box, r, r);
    }
    return path;
}

void SurfaceBox::refreshShadows() {
    const BoxDecoration d = m_decoration();
    if (d.shadows.isEmpty()) {
        // Shadows of motion attached to this box (a hover lift) stay its own.
        return;
    }
    DepthEffect* effect = DepthEffect::of(this);
    effect->setShadowRadius(d.radius);
    effect->setShadows(d.shadows);
}

void SurfaceBox::changeEvent(QEvent* event) {
    QWidget::changeEvent(event);
    if (isPaletteChange(event)) {
        refreshShadows();
        update();
    }
}

void SurfaceBox::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF box = rect();
    BoxDecorationPainter::paintBody(painter, box, m_decoration());
    if (m_overlay) {
        // The restore drops the clip before the ink is painted over the overlay; the ink gets the
        // shape as an argument instead.
        painter.save();
        painter.setClipPath(shape());
        m_overlay(painter, box);
        painter.restore();
    }
    if (m_ink) {
        m_ink->paint(painter, shape());
    }
}
