/*
 * Drives a view's shadow from a repeating animation. Each controller value is eased and rounded to
 * an intensity, and applyGlow hands the effect new shadows only when that differs from m_shown.
 * The object is a child of the view and goes with it.
 */
#include "widgets/pulse_glow.h"

#include "config/app_curves.h"
#include "config/app_depth.h"
#include "widgets/animations/depth_effect.h"

#include <QWidget>

#include <cmath>

PulseGlow* PulseGlow::attach(QWidget* view, const QColor& color) {
    return new PulseGlow(view, color);
}

PulseGlow::PulseGlow(QWidget* view, const QColor& color)
    : QObject(view), m_view(view), m_color(color), m_controller(kPeriodMs) {
    DepthEffect* effect = DepthEffect::of(view);
    effect->setShadowRadius(kRadius);
    // Reserves the reach of the strongest glow once.
    effect->setShadows(AppDepth::glow(color, kHighest));
    applyGlow();
    connect(&m_controller, &AnimationController::valueChanged, this, &PulseGlow::applyGlow);
    // The intensity moves in steps: ten looks a second are plenty.
    m_controller.repeatWhileShown(view, true, kStepMs);
}

// Rounding to steps makes nearby values yield the same number, which the comparison in applyGlow
// relies on: a smooth 0.57 is 5.4 steps above 0.3 and becomes 0.55, while 0.58 is 5.6 steps and
// becomes 0.6.
qreal PulseGlow::intensityFor(double value) {
    const qreal smooth =
        kLowest + (kHighest - kLowest) * AppCurves::easeInOut().valueForProgress(value);
    return kLowest + std::round((smooth - kLowest) / kIntensityStep) * kIntensityStep;
}

qreal PulseGlow::intensity() const {
    return intensityFor(m_controller.value());
}

void PulseGlow::showValue(double value) {
    m_controller.setValue(value);
    applyGlow();
}

void PulseGlow::applyGlow() {
    const qreal now = intensity();
    if (m_view && now != m_shown) {
        m_shown = now;
        DepthEffect::of(m_view)->setShadows(AppDepth::glow(m_color, now));
    }
}
