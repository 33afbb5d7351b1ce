#pragma once

#include "widgets/animations/animation_controller.h"

#include <QEasingCurve>
#include <QObject>

// A value that follows its target: each new target starts a run of the full
// duration from wherever the value is, along the curve given with it.
class ImplicitTween : public QObject {
    Q_OBJECT

public:
    ImplicitTween(double initial, int durationMs, QObject* parent = nullptr);

    double value() const;
    double target() const { return m_end; }
    bool isAnimating() const { return m_controller.isAnimating(); }

    // Nothing happens when `target` is already the target.
    void animateTo(double target, const QEasingCurve& curve);
    void jumpTo(double value);

Q_SIGNALS:
    void valueChanged(double value);

private:
    AnimationController m_controller;
    double m_begin;
    double m_end;
    QEasingCurve m_curve;
};
