#pragma once

#include <QObject>
#include <QPointer>

class ImplicitTween;
class QWidget;

// Shrink while pressed, attached to a view: a left button held down on the
// view (or anything inside it) scales it to `scale` over 120 ms on the
// ease-in-cubic curve; release brings it back on the ease-out-back curve (a
// slight overshoot). Inactive, it ignores presses.
class PressScale : public QObject {
    Q_OBJECT

public:
    // Lives as long as `view`.
    static PressScale* attach(QWidget* view, qreal scale, bool active = true);

    bool isPressed() const { return m_pressed; }
    qreal pressedScale() const { return m_scale; }
    // The scale drawn now.
    qreal currentScale() const;

    bool isActive() const { return m_active; }
    // A button that loses its handler turns its press feedback off.
    void setActive(bool active);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    PressScale(QWidget* view, qreal scale, bool active);

    void watch(QObject* object);
    void setPressed(bool pressed);
    void applyScale();

    QPointer<QWidget> m_view;
    qreal m_scale;
    bool m_active;
    bool m_pressed = false;
    ImplicitTween* m_tween;
};
