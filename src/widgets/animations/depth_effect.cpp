#include "widgets/animations/depth_effect.h"

#include "widgets/shadow_painter.h"

#include <QPainter>
#include <QWidget>

#include <algorithm>
#include <cmath>
#include <numeric>

DepthEffect* DepthEffect::find(const QWidget* widget) {
    return widget ? qobject_cast<DepthEffect*>(widget->graphicsEffect()) : nullptr;
}

DepthEffect* DepthEffect::of(QWidget* widget) {
    if (DepthEffect* existing = find(widget)) {
        return existing;
    }
    auto* effect = new DepthEffect(widget);
    widget->setGraphicsEffect(effect);
    return effect;
}

void DepthEffect::releaseIfIdle(QWidget* widget) {
    if (DepthEffect* effect = find(widget); effect && effect->isIdle()) {
        widget->setGraphicsEffect(nullptr);
    }
}

DepthEffect::DepthEffect(QObject* parent) : QGraphicsEffect(parent) {}

MotionFrame DepthEffect::frame() const {
    MotionFrame result;
    for (const MotionFrame& f : m_frames) {
        result = result.combined(f);
    }
    return result;
}

void DepthEffect::setFrame(Channel channel, const MotionFrame& frame) {
    MotionFrame& slot = m_frames[index(channel)];
    if (slot == frame) {
        return;
    }
    slot = frame;
    update();
}

void DepthEffect::setMotionMargin(Channel channel, qreal margin) {
    qreal& slot = m_margins[index(channel)];
    if (slot == margin) {
        return;
    }
    slot = margin;
    updateBoundingRect();
}

void DepthEffect::setShadowRadius(qreal radius) {
    m_radius = radius;
    update();
}

void DepthEffect::setShadows(const BoxShadows& from, const BoxShadows& to, qreal mix) {
    m_from = from;
    m_to = to;
    m_mix = mix;
    const qreal reach = std::max(ShadowPainter::reach(from), ShadowPainter::reach(to));
    if (reach > m_shadowReach) {
        // The reserved area only grows, so shadows in motion never make the
        // parent repaint as a whole.
        m_shadowReach = reach;
        updateBoundingRect();
    }
    update();
}

QRectF DepthEffect::boundingRectFor(const QRectF& rect) const {
    const qreal motion = std::accumulate(m_margins.begin(), m_margins.end(), qreal(0));
    const qreal grow = std::ceil(motion + m_shadowReach);
    return rect.adjusted(-grow, -grow, grow, grow);
}

QTransform DepthEffect::transformFor(const QRectF& box, const MotionFrame& f) const {
    const QPointF c = box.center();
    QTransform t;
    t.translate(c.x() + f.offset.x(), c.y() + f.offset.y());
    t.scale(f.scale, f.scale);
    t.translate(-c.x(), -c.y());
    return t;
}

void DepthEffect::draw(QPainter* painter) {
    const MotionFrame f = frame();
    const QRectF box = sourceBoundingRect(Qt::LogicalCoordinates);
    // A widget of no size is still drawn for its shadows' reach: it has no
    // picture to take (painting one fails on the console) and shows nothing.
    if (f.opacity <= 0 || box.isEmpty()) {
        return;
    }
    const QTransform t = transformFor(box, f);

    painter->save();
    painter->setOpacity(painter->opacity() * std::min<qreal>(f.opacity, 1));
    if (hasShadows()) {
        painter->save();
        painter->setTransform(t, true);
        const qreal base = painter->opacity();
        if (m_mix < 1 && !m_from.isEmpty()) {
            painter->setOpacity(base * (1 - m_mix));
            ShadowPainter::paint(*painter, box, m_radius, m_from);
        }
        if (m_mix > 0 && !m_to.isEmpty()) {
            painter->setOpacity(base * m_mix);
            ShadowPainter::paint(*painter, box, m_radius, m_to);
        }
        painter->restore();
    }

    // Always through the source's picture (cached until the widget changes):
    // drawing the source directly goes wrong when this widget is itself
    // drawn into the picture of a moving ancestor's effect.
    QPoint origin;
    const QPixmap snapshot = sourcePixmap(Qt::LogicalCoordinates, &origin, QGraphicsEffect::NoPad);
    if (!f.isIdentity()) {
        painter->setTransform(t, true);
        painter->setRenderHint(QPainter::SmoothPixmapTransform);
    }
    painter->drawPixmap(origin, snapshot);
    painter->restore();
}
