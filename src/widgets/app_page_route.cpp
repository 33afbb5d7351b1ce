/*
 * Turns transition progress into a page's opacity, offset and scale.
 */
#include "widgets/app_page_route.h"

#include "config/app_curves.h"

PageFrame AppPageRoute::enteringFrame(double t, const QSizeF& size) const {
    const qreal v = AppCurves::easeOutQuint().valueForProgress(t);
    // In an area 800 high the page starts 16 down; at v = 1 the offset is gone.
    return PageFrame{v, QPointF(0, 0.02 * size.height() * (1 - v)), 0.97 + 0.03 * v};
}

PageFrame AppPageRoute::coveredFrame(double t, const QSizeF&) const {
    const qreal c = AppCurves::easeOutCubic().valueForProgress(t);
    return PageFrame{1 - 0.3 * c, QPointF(), 1 - 0.015 * c};
}
