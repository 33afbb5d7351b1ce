/*
 * Paints a decoration from back to front: shadows, then the fill, then the border. paint() does
 * all of it, while paintBody() can be called alone for a box without its shadows. Fill and full
 * border take their shape from the same outline(), so they stay aligned for circles, rounded and
 * plain boxes.
 */
#include "widgets/box_decoration_painter.h"

#include "widgets/shadow_painter.h"

#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>

#include <algorithm>

namespace {

bool isCircle(const BoxDecoration& d) {
    return d.shape == BoxDecoration::Shape::Circle;
}

// The largest circle that fits, centred: a 100x60 box gives a 60 wide circle starting 20 from the
// left.
QRectF circleBox(const QRectF& box) {
    const qreal side = std::min(box.width(), box.height());
    QRectF c(0, 0, side, side);
    c.moveCenter(box.center());
    return c;
}

QPainterPath outline(const QRectF& box, const BoxDecoration& d) {
    QPainterPath path;
    if (isCircle(d)) {
        path.addEllipse(circleBox(box));
    } else if (d.radius > 0) {
        // At most half the shorter side, so the corners cannot overlap: radius 30 on a 100x40 box
        // becomes 20, a pill.
        const qreal r = std::min(d.radius, std::min(box.width(), box.height()) / 2);
        path.addRoundedRect(box, r, r);
    } else {
        path.addRect(box);
    }
    return path;
}

QBrush fillBrush(const QRectF& box, const BoxDecoration& d) {
    if (!d.hasGradient()) {
        return d.color.isValid() ? QBrush(d.color) : QBrush(Qt::NoBrush);
    }
    // The gradient points are fractions of the box: x 0.5 in a box 200 wide with its left at 10
    // lands on 110.
    const QPointF start(box.left() + d.gradientStart.x() * box.width(),
                        box.top() + d.gradientStart.y() * box.height());
    const QPointF end(box.left() + d.gradientEnd.x() * box.width(),
                      box.top() + d.gradientEnd.y() * box.height());
    QLinearGradient gradient(start, end);
    gradient.setStops(d.gradient);
    return QBrush(gradient);
}

}  // namespace

void BoxDecorationPainter::paint(QPainter& painter, const QRectF& box,
                                 const BoxDecoration& decoration) {
    ShadowPainter::paint(painter, box, decoration.radius, decoration.shadows, isCircle(decoration));
    paintBody(painter, box, decoration);
}

void BoxDecorationPainter::paintBody(QPainter& painter, const QRectF& box, const BoxDecoration& d) {
    if (box.isEmpty()) {
        return;
    }
    // Pen, brush and render hint are changed below; the restore at the end gives the caller's
    // painter back as it was.
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    const QBrush brush = fillBrush(box, d);
    // Without a gradient or valid colour nothing is filled, but the border can still be drawn.
    if (brush.style() != Qt::NoBrush) {
        painter.fillPath(outline(box, d), brush);
    }
    if (d.borderWidth > 0 && d.borderColor.isValid() && d.borderColor.alpha() > 0) {
        if (d.borderSides == BoxDecoration::BorderSides::All) {
            const qreal w = d.borderWidth;
            // A stroke lies half on each side of its path, so the path moves in by half the width.
            // With width 4 and radius 12 it runs 2 inside with radius 10, and the stroke's outer
            // edge meets the box again at radius 12.
            const QRectF inner = box.adjusted(w / 2, w / 2, -w / 2, -w / 2);
            BoxDecoration innerShape = d;
            innerShape.radius = std::max<qreal>(0, d.radius - w / 2);
            painter.setPen(QPen(d.borderColor, w));
            painter.setBrush(Qt::NoBrush);
            painter.drawPath(outline(inner, innerShape));
        } else if (d.borderSides == BoxDecoration::BorderSides::Bottom) {
            // A straight strip inside the box: with a height of 50 and a width of 2 it covers 48
            // to 50.
            painter.fillRect(
                QRectF(box.left(), box.bottom() - d.borderWidth, box.width(), d.borderWidth),
                d.borderColor);
        }
    }
    painter.restore();
}
