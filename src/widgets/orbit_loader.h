#pragma once

#include "widgets/animations/animation_controller.h"

#include <QColor>
#include <QWidget>

class QPainter;

// The loading indicator of record screens: a faint ring with an arc running
// round it every 1.5 s and a smaller arc turning the other way 1.6 times as
// fast, in the readable accent.
class OrbitLoader : public QWidget {
    Q_OBJECT

public:
    static constexpr int kDefaultSize = 44;
    static constexpr int kCycleMs = 1500;

    explicit OrbitLoader(int size = kDefaultSize, QWidget* parent = nullptr);

    double progress() const { return m_controller.value(); }
    bool isTurning() const { return m_controller.isAnimating(); }
    QColor color() const { return m_color; }
    // Holds the picture at `progress` (for still pictures).
    void showProgress(double progress);
    bool isRunning() const { return m_controller.isAnimating(); }

    QSize sizeHint() const override { return QSize(m_size, m_size); }

    // Start angles in radians, clockwise from three o'clock.
    static double outerStartAngle(double progress);
    static double innerStartAngle(double progress);
    static void paint(QPainter& painter, const QSizeF& size, double progress, const QColor& color);

protected:
    void paintEvent(QPaintEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    int m_size;
    QColor m_color;
    AnimationController m_controller;
};
