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

namespace {

// The widget this effect belongs to, as `of` installs it.
QWidget* sourceWidget(const QGraphicsEffect* effect) {
    auto* widget = qobject_cast<QWidget*>(effect->parent());
    return widget && widget->graphicsEffect() == effect ? widget : nullptr;
}

bool hasEffect(const QWidget* widget) {
    const QGraphicsEffect* effect = widget->graphicsEffect();
    return effect && effect->isEnabled();
}

bool anyDescendantHasEffect(const QWidget* widget) {
    for (const QObject* child : widget->children()) {
        const auto* w = qobject_cast<const QWidget*>(child);
        if (w && !w->isWindow() && (hasEffect(w) || anyDescendantHasEffect(w))) {
            return true;
        }
    }
    return false;
}

// Drawn straight, a widget's part is only right when no other effect takes
// part: an ancestor's draws this widget into a picture of its own (or puts it
// where it moves), and one inside is drawn away from the clip asked for.
bool effectsNested(const QWidget* widget) {
    for (const QWidget* w = widget; !w->isWindow() && w->parentWidget(); w = w->parentWidget()) {
        if (hasEffect(w->parentWidget())) {
            return true;
        }
    }
    return anyDescendantHasEffect(widget);
}

}  // namespace

void DepthEffect::draw(QPainter* painter) {
    const MotionFrame f = frame();
    const QRectF box = sourceBoundingRect(Qt::LogicalCoordinates);
    // A widget of no size is still drawn for its shadows' reach: it has no
    // picture to take (painting one fails on the console) and shows nothing.
    if (f.opacity <= 0 || box.isEmpty()) {
        return;
    }
    const QTransform t = transformFor(box, f);
    QWidget* widget = sourceWidget(this);
    // At rest the widget is drawn straight, only the part asked for: a
    // picture of it is taken again after any change inside it, so a tall
    // widget that changes would be drawn whole, out of view too.
    const bool straight = f.isIdentity() && widget && !effectsNested(widget);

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

    if (straight) {
        m_picture = QPixmap();
        painter->restore();
        // Through the paint under way, only its region: `QWidget::render`
        // would first walk every widget of the window for pending moves.
        drawSource(painter);
        return;
    }
    // In motion, or with effects nested, through the source's picture:
    // drawing the source directly puts it where it would be without a moving
    // ancestor's motion.
    const qreal ratio = painter->device()->devicePixelRatio();
    if (m_picture.isNull() || m_picture.isDetached() || m_picture.devicePixelRatio() != ratio) {
        // The stale picture goes first, so the new one of the same size can
        // take its memory: fresh memory is faulted in a page at a time, a
        // few milliseconds for a card's picture.
        m_picture = QPixmap();
        m_picture = sourcePixmap(Qt::LogicalCoordinates, &m_pictureOrigin, QGraphicsEffect::NoPad);
    }
    const QPoint origin = m_pictureOrigin;
    const QPixmap& snapshot = m_picture;
    if (!f.isIdentity()) {
        painter->setTransform(t, true);
        painter->setRenderHint(QPainter::SmoothPixmapTransform);
    }
    painter->drawPixmap(origin, snapshot);
    painter->restore();
}
