/*
 * Paints a rounded progress bar that is either filled to a share or animated by a sweeping
 * segment. Changes of value and visibility both lead to one function that starts or stops the
 * sweep, and each tick of the sweep asks for a repaint. Painting only reads the current state.
 */
#include "widgets/linear_progress_bar.h"

#include "config/app_colors.h"
#include "config/app_tokens.h"

#include <QPainter>
#include <QPainterPath>

#include <algorithm>

LinearProgressBar::LinearProgressBar(int height, QWidget* parent)
    : QWidget(parent), m_sweep(kSweepMs) {
    setFixedHeight(height);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    setAttribute(Qt::WA_TranslucentBackground);
    connect(&m_sweep, &AnimationController::valueChanged, this, qOverload<>(&QWidget::update));
}

void LinearProgressBar::setValue(std::optional<double> value) {
    if (value) {
        // Clamped before the comparison below, so going from 1.0 to 1.5 counts as no change and
        // repaints nothing.
        value = std::clamp(*value, 0.0, 1.0);
    }
    if (value == m_value) {
        return;
    }
    m_value = value;
    syncSweep();
    update();
}

void LinearProgressBar::syncSweep() {
    const bool sweep = isRunning() && isVisible();
    // A sweep already under way is left alone, so repeated calls do not start it over.
    if (sweep && !m_sweep.isAnimating()) {
        m_sweep.repeat();
    } else if (!sweep) {
        m_sweep.stop();
    }
}

void LinearProgressBar::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    // Qt has updated the visible flag by the time show and hide events arrive, so isVisible()
    // already gives the new state here.
    syncSweep();
}

void LinearProgressBar::hideEvent(QHideEvent* event) {
    QWidget::hideEvent(event);
    syncSweep();
}

void LinearProgressBar::setColor(const QColor& color) {
    if (color != m_color) {
        m_color = color;
        update();
    }
}

QColor LinearProgressBar::color() const {
    return m_color.value_or(AppTokens::accentReadable());
}

void LinearProgressBar::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF box = rect();
    const qreal radius = box.height() / 2;
    QPainterPath track;
    track.addRoundedRect(box, radius, radius);
    painter.fillPath(track, AppTokens::border());
    // Clipping to the track keeps a very short fill, or a segment partly outside, within the
    // rounded ends.
    painter.setClipPath(track);
    QRectF fill;
    if (m_value) {
        fill = QRectF(box.left(), box.top(), box.width() * *m_value, box.height());
    } else {
        // A segment of two fifths of the width sweeps from beyond the left
        // edge to beyond the right one; held still (animations off) it
        // stands in the middle, so that it never reads as an empty bar.
        const qreal segment = box.width() * 0.4;
        const double t = m_sweep.isAnimating() ? m_sweep.value() : 0.5;
        // With a width of 100 the segment is 40 wide: its left edge is at -40 for t = 0, at 30 for
        // t = 0.5 (centred) and at 100 for t = 1.
        const qreal left = -segment + (box.width() + segment) * t;
        fill = QRectF(left, box.top(), segment, box.height());
    }
    if (fill.width() > 0) {
        QPainterPath bar;
        bar.addRoundedRect(fill, radius, radius);
        painter.fillPath(bar, color());
    }
}
