#pragma once

#include "widgets/animations/animation_controller.h"

#include <QColor>
#include <QObject>
#include <QPointF>
#include <QPointer>

#include <functional>

class QPainter;
class QPainterPath;
class QWidget;

// Makes a view tappable with an ink response: pressing lays a highlight
// over it and spreads a splash from the pointer across it (200 ms); a
// release inside the view taps it (from the event loop, once the release is
// handled) and the ink fades away. The view draws the
// ink last in its own paint event, clipped to its shape.
class InkResponse : public QObject {
    Q_OBJECT

public:
    static constexpr int kSplashMs = 200;

    // Lives as long as `view`; the splash is `splash`, the highlight
    // `highlight`.
    static InkResponse* attach(QWidget* view, const QColor& splash, const QColor& highlight);
    // The usual tap: a splash and highlight of `ink` that call `onTap`.
    static InkResponse* attachTap(QWidget* view, const QColor& ink, std::function<void()> onTap);

    void paint(QPainter& painter, const QPainterPath& clip) const;
    bool isPressed() const { return m_pressed; }
    // 0 to 1 while the splash spreads.
    double spread() const { return m_spread.value(); }

Q_SIGNALS:
    void tapped();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    InkResponse(QWidget* view, const QColor& splash, const QColor& highlight);

    void press(const QPointF& at);
    void release(bool inside);

    QPointer<QWidget> m_view;
    QColor m_splash;
    QColor m_highlight;
    QPointF m_origin;
    bool m_pressed = false;
    AnimationController m_spread;
    AnimationController m_fade;
};
