#pragma once

#include "widgets/animations/animation_controller.h"

#include <QAbstractButton>

// A round icon button that shows one of two glyphs for an on/off value and
// changes between them with a short transition (the old glyph leaves while
// the new one arrives).
class IconToggleButton : public QAbstractButton {
    Q_OBJECT

public:
    enum class Transition { None, FadeRotate, FadeScale };

    static constexpr int kIconSize = 22;

    IconToggleButton(Transition transition, int durationMs, QWidget* parent = nullptr);

    bool isOn() const { return m_on; }
    // 0 when a change starts, 1 once it has settled.
    double transitionProgress() const { return m_transition.value(); }

    QSize sizeHint() const override;

protected:
    // Shows the value; a change animates when `animate` is set.
    void showValue(bool on, bool animate);

    virtual char32_t glyphFor(bool on) const = 0;
    virtual QString tooltipFor(bool on) const = 0;
    // Paints one glyph in `box`; the accent cyan unless overridden.
    virtual void paintGlyph(QPainter& painter, const QRectF& box, bool on);

    void paintEvent(QPaintEvent* event) override;

private:
    void paintLayer(QPainter& painter, const QRectF& box, bool on, double presence, bool arriving);

    Transition m_kind;
    AnimationController m_transition;
    bool m_on = false;
};
