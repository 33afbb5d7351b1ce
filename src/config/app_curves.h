#pragma once

#include <QEasingCurve>

// The named easing curves of the motion vocabulary, each as its exact cubic
// Bézier from (0,0) to (1,1) with the two control points below.
class AppCurves {
public:
    static const QEasingCurve& easeOutCubic();  // (0.215, 0.61) (0.355, 1)
    static const QEasingCurve& easeOutQuint();  // (0.23, 1) (0.32, 1)
    static const QEasingCurve& easeInCubic();   // (0.55, 0.055) (0.675, 0.19)
    static const QEasingCurve& easeOutBack();   // (0.175, 0.885) (0.32, 1.275), overshoots
    static const QEasingCurve& easeInOut();     // (0.42, 0) (0.58, 1)

    static QEasingCurve cubicBezier(qreal x1, qreal y1, qreal x2, qreal y2);
};
