/*
 * Paints a row of dots whose widths and colours follow per-dot weights between 0 and 1. A new
 * selection stores the weights shown now as the start and the new ones as the target, and the
 * controller's value blends the two, repainting on each change.
 */
#include "widgets/page_dots.h"

#include "config/app_colors.h"
#include "config/app_tokens.h"

#include <QPainter>

PageDots::PageDots(int count, QWidget* parent)
    : QWidget(parent), m_weights(std::max(0, count), 0.0), m_change(kAnimationMs) {
    if (!m_weights.isEmpty()) {
        m_weights[0] = 1.0;
    }
    m_from = m_weights;
    m_change.setValue(1.0);
    m_color = AppTokens::accentReadable();
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    connect(&m_change, &AnimationController::valueChanged, this, qOverload<>(&QWidget::update));
}

qreal PageDots::weight(int index) const {
    const double t = m_change.value();
    return m_from[index] + (m_weights[index] - m_from[index]) * t;
}

void PageDots::setCurrent(int index, const QColor& color) {
    if (index < 0 || index >= count()) {
        return;
    }
    // Each shown weight is read before its target is overwritten and before the controller returns
    // to 0, so a change in mid-animation goes on from the widths on screen.
    for (int i = 0; i < count(); ++i) {
        m_from[i] = weight(i);
        m_weights[i] = i == index ? 1.0 : 0.0;
    }
    m_current = index;
    m_color = color;
    m_change.setValue(0.0);
    m_change.forward();
}

qreal PageDots::dotWidth(int index) const {
    return kDotWidth + (kCurrentWidth - kDotWidth) * weight(index);
}

// The weights add up to 1 throughout, so the row keeps its width while animating: three dots take
// 3 * 13 + 15 = 54.
QSize PageDots::sizeHint() const {
    const int n = count();
    return QSize(n * (kDotWidth + 2 * kGap) + (kCurrentWidth - kDotWidth), kDotHeight);
}

void PageDots::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    qreal total = 0;
    for (int i = 0; i < count(); ++i) {
        total += dotWidth(i) + 2 * kGap;
    }
    qreal x = (width() - total) / 2;
    const QColor rest = AppTokens::border();
    for (int i = 0; i < count(); ++i) {
        const qreal w = dotWidth(i);
        const qreal k = weight(i);
        painter.setBrush(AppColors::lerp(rest, m_color, k));
        painter.drawRoundedRect(QRectF(x + kGap, (height() - kDotHeight) / 2.0, w, kDotHeight), 4,
                                4);
        x += w + 2 * kGap;
    }
}
