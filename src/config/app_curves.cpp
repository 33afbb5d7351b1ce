/*
 * Builds each curve on its first request through one shared builder and keeps it in a
 * function-local static, so the returned references stay valid until the program exits.
 */
#include "config/app_curves.h"

#include <QPointF>

QEasingCurve AppCurves::cubicBezier(qreal x1, qreal y1, qreal x2, qreal y2) {
    QEasingCurve curve(QEasingCurve::BezierSpline);
    // The end point (1, 1) completes the segment; without it the curve would not finish at full
    // progress.
    curve.addCubicBezierSegment(QPointF(x1, y1), QPointF(x2, y2), QPointF(1, 1));
    return curve;
}

const QEasingCurve& AppCurves::easeOutCubic() {
    static const QEasingCurve curve = cubicBezier(0.215, 0.61, 0.355, 1.0);
    return curve;
}

const QEasingCurve& AppCurves::easeOutQuint() {
    static const QEasingCurve curve = cubicBezier(0.23, 1.0, 0.32, 1.0);
    return curve;
}

const QEasingCurve& AppCurves::easeInCubic() {
    static const QEasingCurve curve = cubicBezier(0.55, 0.055, 0.675, 0.19);
    return curve;
}

const QEasingCurve& AppCurves::easeOutBack() {
    static const QEasingCurve curve = cubicBezier(0.175, 0.885, 0.32, 1.275);
    return curve;
}

const QEasingCurve& AppCurves::easeInOut() {
    static const QEasingCurve curve = cubicBezier(0.42, 0.0, 0.58, 1.0);
    return curve;
}
