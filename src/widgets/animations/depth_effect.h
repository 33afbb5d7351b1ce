#pragma once

#include "config/box_shadow.h"

#include <QGraphicsEffect>
#include <QPixmap>
#include <QPointF>

#include <array>

class QWidget;

// One motion applied to a widget: faded, moved, scaled about its centre.
struct MotionFrame {
    qreal scale = 1;
    QPointF offset;
    qreal opacity = 1;

    bool isIdentity() const { return scale == 1 && offset.isNull() && opacity >= 1; }
    // Both motions at once: scales and opacities multiply, offsets add.
    MotionFrame combined(const MotionFrame& other) const {
        return {scale * other.scale, offset + other.offset, opacity * other.opacity};
    }
    bool operator==(const MotionFrame&) const = default;
};

// The one graphics effect of a widget that moves or casts shadows. Each kind
// of motion (entry, hover, press, screen switch, page transition) sets its own
// channel and the effect draws the combination: box shadows of the widget's
// rectangle from the shadow cache, then the widget itself. At rest it draws
// the widget directly, only the part being painted; in motion (or with other
// effects inside or around it) it paints a snapshot of it with the transform,
// which is how a live widget is scaled or slid. Two shadow lists can be
// cross-faded.
//
// Painting is clipped to the widget's parent like any child's, so a parent
// leaves room (padding) for the shadows and movements of its children. Each
// channel declares the largest distance it moves the widget; a change then
// repaints only the widget's area grown by that margin and the shadows' reach.
class DepthEffect : public QGraphicsEffect {
    Q_OBJECT

public:
    enum class Channel { Reveal, Hover, Press, Switch, Page };
    static constexpr int kChannelCount = 5;

    // The widget's effect, installed when it has none (replacing any effect
    // of another kind).
    static DepthEffect* of(QWidget* widget);
    static DepthEffect* find(const QWidget* widget);
    // Removes the widget's effect when it neither moves nor casts shadows.
    static void releaseIfIdle(QWidget* widget);

    explicit DepthEffect(QObject* parent = nullptr);

    void setFrame(Channel channel, const MotionFrame& frame);
    MotionFrame frame(Channel channel) const { return m_frames[index(channel)]; }
    MotionFrame frame() const;
    void setMotionMargin(Channel channel, qreal margin);

    void setShadowRadius(qreal radius);
    // `from` fades out and `to` fades in as `mix` goes from 0 to 1.
    void setShadows(const BoxShadows& from, const BoxShadows& to, qreal mix);
    void setShadows(const BoxShadows& shadows) { setShadows(shadows, {}, 0); }
    void clearShadows() { setShadows({}, {}, 0); }
    bool hasShadows() const { return !m_from.isEmpty() || !m_to.isEmpty(); }
    qreal shadowMix() const { return m_mix; }

    bool isIdle() const { return frame().isIdentity() && !hasShadows(); }

    QRectF boundingRectFor(const QRectF& rect) const override;

protected:
    void draw(QPainter* painter) override;

private:
    static std::size_t index(Channel channel) { return std::size_t(channel); }
    QTransform transformFor(const QRectF& box, const MotionFrame& frame) const;

    std::array<MotionFrame, kChannelCount> m_frames{};
    std::array<qreal, kChannelCount> m_margins{};
    qreal m_radius = 0;
    BoxShadows m_from;
    BoxShadows m_to;
    qreal m_mix = 0;
    qreal m_shadowReach = 0;
    // The widget's picture while it moves (or nests effects), drawn again
    // only once something inside it changed. Qt takes a fresh one on every
    // call for a widget, each a walk over the window; it also files each in
    // the pixmap cache and drops it from there on any change inside the
    // widget, so ours being the only reference left means it is stale.
    QPixmap m_picture;
    QPoint m_pictureOrigin;
};
