/*
 * Wraps a child widget in a padded surface inside a margin, and adds ink, press and lift effects
 * when there is a tap action. The constructor fixes the look and the effects from the options. The
 * entry animation waits for the first show, because it depends on the ancestors the card has by
 * then.
 */
#include "widgets/app_card.h"

#include "config/app_colors.h"
#include "config/app_depth.h"
#include "widgets/animations/hover_lift.h"
#include "widgets/animations/press_scale.h"
#include "widgets/animations/reveal_boundary.h"
#include "widgets/animations/reveal_in.h"
#include "widgets/animations/stagger_index.h"
#include "widgets/ink_response.h"
#include "widgets/surface_box.h"

#include <QLinearGradient>
#include <QPainter>
#include <QVBoxLayout>

namespace {

constexpr qreal kCardPressScale = 0.97;

}  // namespace

namespace {

AppCardOptions tapOptions(std::function<void()> onTap) {
    AppCardOptions options;
    options.onTap = std::move(onTap);
    return options;
}

}  // namespace

AppCard::AppCard(QWidget* child, std::function<void()> onTap, QWidget* parent)
    : AppCard(child, tapOptions(std::move(onTap)), parent) {}

AppCard::AppCard(QWidget* child, Options options, QWidget* parent)
    : QWidget(parent), m_options(std::move(options)), m_child(child) {
    const bool tappable = isTappable();
    const std::optional<QColor> accent = m_options.accent;
    // A lifting card's shadows are drawn by the lift, so its own surface has none.
    const int level = tappable && hasPointerDevice() ? 0 : 1;
    m_surface =
        new SurfaceBox([level, accent] { return AppDepth::surface(level, kRadius, accent); });
    m_surface->setObjectName(QStringLiteral("appCardSurface"));

    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(m_options.margin);
    outer->addWidget(m_surface);

    auto* inner = new QVBoxLayout(m_surface);
    QMargins padding = m_options.padding;
    if (accent) {
        // Room for the strip is added to the left padding: 16 becomes 19, so the child does not
        // lie over the accent.
        padding.setLeft(padding.left() + kAccentWidth);
        m_surface->setOverlayPainter(
            [this](QPainter& painter, const QRectF& box) { paintAccent(painter, box); });
    }
    inner->setContentsMargins(padding);
    if (child) {
        inner->addWidget(child);
    }

    if (tappable) {
        const QColor ink = accent.value_or(QColor::fromRgba(AppColors::kAccentCyan));
        // The action is passed without a move because isTappable() goes on testing the one in
        // m_options. The effects are attached to the surface, so the outer margin is not part of
        // them.
        m_surface->setInk(InkResponse::attachTap(m_surface, ink, m_options.onTap));
        PressScale::attach(m_surface, kCardPressScale);
        HoverLift::attach(m_surface, HoverLiftOptions{1, 3, accent, kRadius, true});
        m_surface->setCursor(Qt::PointingHandCursor);
    }
}

void AppCard::paintAccent(QPainter& painter, const QRectF& box) const {
    // Reading the optional unchecked relies on the constructor, which installs this painter only
    // when an accent is set.
    const QColor accent = *m_options.accent;
    QLinearGradient strip(box.topLeft(), box.bottomLeft());
    strip.setColorAt(0, accent);
    strip.setColorAt(1, AppColors::withOpacity(accent, 0.35));
    painter.fillRect(QRectF(box.left(), box.top(), kAccentWidth, box.height()), strip);
}

void AppCard::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    if (m_entryChosen) {
        return;
    }
    // Set before the checks below, so the choice is made once: a card first shown inside a
    // boundary does not animate on a later show either.
    m_entryChosen = true;
    const QWidget* above = parentWidget();
    // The search starts at the parent, and a boundary takes precedence over a stagger index found
    // further up.
    if (RevealBoundary::isInside(above)) {
        return;
    }
    if (const std::optional<int> index = StaggerIndex::maybeOf(above)) {
        RevealIn::staggered(this, *index);
    } else {
        RevealIn::attach(this, RevealOptions{0, 340, RevealFrom::Up, 14, 1.0});
    }
}
