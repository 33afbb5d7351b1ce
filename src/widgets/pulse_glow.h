#pragma once

#include "widgets/animations/animation_controller.h"

#include <QColor>
#include <QObject>
#include <QPointer>

class QWidget;

// A soft coloured glow that breathes around a view, attached to it: the glow
// of a box with corner radius 60 at an intensity going from 0.3 to 0.8 and
// back, 4.2 s each way on the ease-in-out curve, while the view is shown.
// The view's parent leaves room for it. The intensity moves in steps of
// kIntensityStep, so the glow is redrawn a few times a second, from blurred
// pictures the shadow cache keeps after the first breath.
class PulseGlow : public QObject {
    Q_OBJECT

public:
    static constexpr int kPeriodMs = 4200;
    static constexpr qreal kRadius = 60;
    static constexpr qreal kLowest = 0.3;
    static constexpr qreal kHighest = 0.8;
    static constexpr qreal kIntensityStep = 0.05;
    // How often the breath is looked at.
    static constexpr int kStepMs = 100;

    // Lives as long as `view`.
    static PulseGlow* attach(QWidget* view, const QColor& color);

    qreal intensity() const;
    bool isRunning() const { return m_controller.isAnimating(); }
    // Holds the glow at a controller value (for still pictures).
    void showValue(double value);

    static qreal intensityFor(double value);

private:
    PulseGlow(QWidget* view, const QColor& color);

    void applyGlow();

    QPointer<QWidget> m_view;
    QColor m_color;
    qreal m_shown = -1;  // the intensity drawn
    AnimationController m_controller;
};
