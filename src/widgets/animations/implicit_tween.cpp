/*
 * Blends from a begin to an end value by the curved progress of one controller. A controller at 1
 * means rest, so both the constructor and jumpTo park it there.
 */
#include "widgets/animations/implicit_tween.h"

ImplicitTween::ImplicitTween(double initial, int durationMs, QObject* parent)
    : QObject(parent), m_controller(durationMs), m_begin(initial), m_end(initial) {
    m_controller.setValue(1.0);
    connect(&m_controller, &AnimationController::valueChanged, this,
            [this] { Q_EMIT valueChanged(value()); });
}

double ImplicitTween::value() const {
    const double t = m_controller.value();
    // The exact end is returned, free of rounding, so callers such as PressScale can compare with
    // it by equality.
    if (t >= 1.0) {
        return m_end;
    }
    return m_begin + (m_end - m_begin) * m_curve.valueForProgress(t);
}

void ImplicitTween::animateTo(double target, const QEasingCurve& curve) {
    if (target == m_end) {
        return;
    }
    // Must come first: value() still reads the old end, curve and progress, which the next lines
    // replace.
    m_begin = value();
    m_end = target;
    m_curve = curve;
    m_controller.stop();
    m_controller.setValue(0.0);
    m_controller.forward();
}

void ImplicitTween::jumpTo(double v) {
    m_begin = v;
    m_end = v;
    m_controller.setValue(1.0);
    Q_EMIT valueChanged(v);
}
