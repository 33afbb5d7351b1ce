/*
 * Computes the entering page's frame from eased progress: 400 px wide, it starts 16 px to the
 * right.
 */
#include "widgets/oskendale_page_route.h"

#include "config/app_curves.h"

PageFrame OskendalePageRoute::enteringFrame(double t, const QSizeF& size) const {
    const qreal v = AppCurves::easeOutCubic().valueForProgress(t);
    return PageFrame{v, QPointF(0.04 * size.width() * (1 - v), 0), 1};
}

PageFrame OskendalePageRoute::coveredFrame(double, const QSizeF&) const {
    return PageFrame{};
}
