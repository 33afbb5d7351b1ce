/*
 * Paints a pill with a dot and a label whose colours follow one tween value, 0 for inactive and 1
 * for active. setActive stores the new state and starts the tween, each step of which asks for a
 * repaint. paintEvent then takes its colours from currentColors, which mixes the two sets of
 * colorsFor.
 */
#include "widgets/app_status_badge.h"

#include "config/app_colors.h"
#include "config/app_curves.h"
#include "config/app_depth.h"
#include "config/app_text_style.h"
#include "config/app_tokens.h"
#include "widgets/animations/implicit_tween.h"
#include "widgets/shadow_painter.h"

#include <QFontMetricsF>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>

#include <cmath>

namespace {

constexpr int kBadgePadH = 8;
constexpr int kBadgePadV = 3;
constexpr int kDotGap = 5;
constexpr qreal kBadgeRadius = 20;

QFont badgeFont() {
    return appFont(11, 700, 0.2);
}

}  // namespace

// The tween starts at the value of the given state, so a new badge shows its final colours without
// blending.
AppStatusBadge::AppStatusBadge(const QString& label, bool active, QWidget* parent)
    : QWidget(parent)
    , m_label(label)
    , m_active(active)
    , m_tween(new ImplicitTween(active ? 1.0 : 0.0, kAnimationMs, this)) {
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    connect(m_tween, &ImplicitTween::valueChanged, this, qOverload<>(&QWidget::update));
}

AppStatusBadge::Colors AppStatusBadge::colorsFor(bool active) {
    if (active) {
        const QColor success = QColor::fromRgba(AppColors::kSuccess);
        return {success, success, AppTokens::statusActiveBg(), AppTokens::statusActiveFg()};
    }
    const QColor danger = QColor::fromRgba(AppColors::kDanger);
    return {danger, danger, AppTokens::statusInactiveBg(), AppTokens::readable(danger)};
}

// Both sets are built anew on each call, so a repaint picks up the current theme tokens. At t =
// 0.5 every colour lies halfway between its two ends.
AppStatusBadge::Colors AppStatusBadge::currentColors() const {
    const double t = m_tween->value();
    const Colors off = colorsFor(false);
    const Colors on = colorsFor(true);
    using AppColors::lerp;
    return {lerp(off.dot, on.dot, t), lerp(off.border, on.border, t), lerp(off.fill, on.fill, t),
            lerp(off.text, on.text, t)};
}

// m_active changes at once while the colours lag behind, so isActive already reports the new state
// during the blend.
void AppStatusBadge::setActive(bool active) {
    if (active == m_active) {
        return;
    }
    m_active = active;
    m_tween->animateTo(active ? 1.0 : 0.0, AppCurves::easeOutCubic());
}

void AppStatusBadge::setLabel(const QString& label) {
    m_label = label;
    // The size policy is fixed, so the layout must ask for sizeHint again or a longer label would
    // be cut.
    updateGeometry();
    update();
}

// Must match the offsets in paintEvent. A 40 wide label needs 16 + 6 + 5 + 40 = 67, plus 2, so 69.
QSize AppStatusBadge::sizeHint() const {
    const QFontMetricsF metrics(badgeFont());
    const qreal w = 2 * kBadgePadH + kDot + kDotGap + metrics.horizontalAdvance(m_label);
    const qreal h = 2 * kBadgePadV + std::max<qreal>(metrics.height(), kDot);
    return QSize(int(std::ceil(w)) + 2, int(std::ceil(h)) + 2);
}

void AppStatusBadge::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const Colors c = currentColors();
    const QRectF box = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    // Half the height gives full round ends: a 22 high badge has a 21 high box and radius 10.5.
    // The limit of 20 applies only once the box is taller than 40.
    const qreal r = std::min(kBadgeRadius, box.height() / 2);
    QPainterPath path;
    path.addRoundedRect(box, r, r);
    QLinearGradient fill(box.topLeft(), box.bottomRight());
    fill.setColorAt(0, c.fill);
    fill.setColorAt(1, AppColors::withOpacity(c.fill, 0.04));
    painter.fillPath(path, fill);
    painter.setPen(QPen(c.border, 1));
    painter.drawPath(path);

    QRectF dot(box.left() + kBadgePadH, box.center().y() - kDot / 2.0, kDot, kDot);
    // The glow is painted before the dot, so that the dot lies on top of it.
    ShadowPainter::paint(painter, dot, kDot / 2.0, AppDepth::glow(c.dot, 0.35), true);
    painter.setPen(Qt::NoPen);
    painter.setBrush(c.dot);
    painter.drawEllipse(dot);

    painter.setFont(badgeFont());
    painter.setPen(c.text);
    const QRectF text(dot.right() + kDotGap, box.top(), box.right() - dot.right() - kDotGap,
                      box.height());
    painter.drawText(text, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, m_label);
}
