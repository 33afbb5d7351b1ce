/*
 * Paints the parts of a page background into whatever painter it is given: two blobs, a
 * perspective grid and an edge vignette, all placed relative to the area. forMode turns a mode and
 * a phase into a DepthPainting, which paintBlobs and paintGrid read; the vignette needs only the
 * mode. No state is kept between calls, so each part can be painted on its own, into an image of
 * its own scale.
 */
#include "widgets/depth_painter.h"

#include "config/app_colors.h"

#include <QPainter>
#include <QRadialGradient>

#include <algorithm>
#include <cmath>
#include <numbers>

namespace {

void paintBlob(QPainter& painter, QPointF center, qreal radius, const QColor& color,
               qreal opacity) {
    QRadialGradient gradient(center, radius);
    gradient.setColorAt(0, AppColors::withOpacity(color, opacity));
    // Opacity reaches zero exactly at the circle's edge, so no outline shows.
    gradient.setColorAt(1, AppColors::withOpacity(color, 0));
    painter.setPen(Qt::NoPen);
    painter.setBrush(gradient);
    painter.drawEllipse(center, radius, radius);
}

bool isEmpty(const QSizeF& size) {
    return size.width() <= 0 || size.height() <= 0;
}

}  // namespace

// Rounds down to a multiple of 1/28: 0.05 gives 1.4 steps and so 1/28. A value of 1 stays 1 and
// does not wrap to 0.
double DepthPainter::quantizedPhase(double value) {
    // A value that lands on a step (a timer that fires on the step) counts
    // as that step, whatever the rounding of the division.
    return std::floor(value * kPhaseSteps + 1e-9) / kPhaseSteps;
}

// The fields are filled by position, so their order in DepthPainting matters. The second `dark` is
// the grid flag.
DepthPainting DepthPainter::forMode(bool dark, double phase) {
    return DepthPainting{phase,
                         dark,
                         QColor::fromRgba(AppColors::kAccentCyan),
                         QColor::fromRgba(AppColors::kAccentViolet),
                         dark,
                         1.0};
}

// At phase 0 the sine is 0 and the cosine 1, so the centre starts at 22% of the width and 28% of
// the height.
QPointF DepthPainter::blobACenter(const QSizeF& size, double phase) {
    const double a = phase * 2 * std::numbers::pi;
    return {size.width() * (0.22 + 0.16 * std::sin(a)),
            size.height() * (0.18 + 0.10 * std::cos(0.7 * a))};
}

QPointF DepthPainter::blobBCenter(const QSizeF& size, double phase) {
    const double a = phase * 2 * std::numbers::pi;
    return {size.width() * (0.82 + 0.12 * std::cos(0.55 * a)),
            size.height() * (0.78 + 0.14 * std::sin(0.9 * a))};
}

void DepthPainter::paint(QPainter& painter, const QSizeF& size, const DepthPainting& painting) {
    paintBlobs(painter, size, painting);
    paintGrid(painter, size, painting);
}

void DepthPainter::paintBlobs(QPainter& painter, const QSizeF& size,
                              const DepthPainting& painting) {
    if (isEmpty(size)) {
        return;
    }
    // Radii follow the shorter side: 1000 x 600 gives blobs of 570 and 630.
    const qreal shorter = std::min(size.width(), size.height());
    const qreal k = painting.intensity;
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    paintBlob(painter, blobACenter(size, painting.phase), 0.95 * shorter, painting.blobA,
              (painting.dark ? 0.085 : 0.055) * k);
    paintBlob(painter, blobBCenter(size, painting.phase), 1.05 * shorter, painting.blobB,
              (painting.dark ? 0.07 : 0.045) * k);
    painter.restore();
}

void DepthPainter::paintGrid(QPainter& painter, const QSizeF& size, const DepthPainting& painting) {
    if (isEmpty(size) || !painting.grid) {
        return;
    }
    const qreal w = size.width();
    const qreal h = size.height();
    const qreal horizon = 0.62 * h;
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(
        QPen(AppColors::withOpacity(AppColors::kAccentCyan, 0.035 * painting.intensity), 1.0));
    const QPointF vanishing(w / 2, horizon);
    // 19 lines, evenly spaced along the bottom edge, meet at the vanishing point.
    for (int i = 0; i <= 18; ++i) {
        painter.drawLine(QPointF(w * i / 18.0, h), vanishing);
    }
    // Squaring spreads the rows towards the viewer: row 1 lies 1% below the horizon, row 5 25% and
    // row 10 on the bottom edge.
    for (int i = 1; i <= 10; ++i) {
        const qreal f = i / 10.0;
        const qreal y = horizon + f * f * (h - horizon);
        painter.drawLine(QPointF(0, y), QPointF(w, y));
    }
    painter.restore();
}

void DepthPainter::paintVignette(QPainter& painter, const QSizeF& size, bool dark) {
    if (isEmpty(size)) {
        return;
    }
    const QRectF area(QPointF(0, 0), size);
    const qreal radius = 1.1 * std::min(size.width(), size.height());
    QRadialGradient gradient(area.center(), radius);
    gradient.setColorAt(0, Qt::transparent);
    // Clear up to 55% of the radius: in 1000 x 600 the radius is 660, so shading starts 363 from
    // the centre and reaches the sides but not the middle of the top edge.
    gradient.setColorAt(0.55, Qt::transparent);
    gradient.setColorAt(1, dark ? AppColors::withOpacity(QColor(Qt::black), 0.32)
                                : AppColors::withOpacity(0xFF6B7A90, 0.07));
    painter.fillRect(area, gradient);
}
