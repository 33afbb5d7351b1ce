/*
 * Turns hovering, seen through an event filter on the view, into a tween between 0 and 1. Each
 * tween step runs applyLift, which writes the current lift to the view's DepthEffect twice over:
 * as a motion frame on the hover channel and as the mix between the rest and hover shadows. Reveal
 * and press motions use other channels of the same effect, so they combine with the lift.
 */
#include "widgets/animations/hover_lift.h"

#include "config/app_curves.h"
#include "config/app_depth.h"
#include "widgets/animations/depth_effect.h"
#include "widgets/animations/implicit_tween.h"

#include <QEvent>
#include <QWidget>

#include <algorithm>
#include <cmath>

namespace {
constexpr int kLiftMs = 200;
constexpr qreal kRise = 0.02;
constexpr qreal kGrowth = 0.012;
constexpr auto kHoverChannel = DepthEffect::Channel::Hover;
}  // namespace

bool hasPointerDevice() {
    return true;
}

// Callers must expect null here: when disabled, neither a filter nor an effect is put on the view.
HoverLift* HoverLift::attach(QWidget* view, HoverLiftOptions options) {
    if (!options.enabled || !hasPointerDevice()) {
        return nullptr;
    }
    return new HoverLift(view, options);
}

HoverLift::HoverLift(QWidget* view, HoverLiftOptions options)
    : QObject(view)
    , m_view(view)
    , m_options(options)
    , m_tween(new ImplicitTween(0, kLiftMs, this)) {
    view->setAttribute(Qt::WA_Hover);
    view->installEventFilter(this);
    DepthEffect::of(view)->setShadowRadius(options.radius);
    connect(m_tween, &ImplicitTween::valueChanged, this, &HoverLift::applyLift);
    // Run once by hand so the rest shadows show before any hover; the tween reports nothing until
    // it moves.
    applyLift();
}

double HoverLift::lift() const {
    return m_tween->value();
}

void HoverLift::setHovered(bool hovered) {
    if (hovered == m_hovered) {
        return;
    }
    m_hovered = hovered;
    m_tween->animateTo(hovered ? 1.0 : 0.0, AppCurves::easeOutQuint());
}

bool HoverLift::eventFilter(QObject* watched, QEvent* event) {
    if (watched == m_view) {
        switch (event->type()) {
            case QEvent::Enter:
                setHovered(true);
                break;
            case QEvent::Leave:
            // Hiding counts as leaving, so the lift falls back even when no Leave event comes.
            case QEvent::Hide:
                setHovered(false);
                break;
            // The rise depends on the height and the shadows on the theme, so both are rebuilt at
            // the current lift, with no tween step to trigger it.
            case QEvent::Resize:
            case QEvent::PaletteChange:
            case QEvent::ApplicationPaletteChange:
                applyLift();
                break;
            default:
                break;
        }
    }
    return QObject::eventFilter(watched, event);
}

void HoverLift::applyLift() {
    if (!m_view) {
        return;
    }
    DepthEffect* effect = DepthEffect::of(m_view);
    const double h = lift();
    const qreal height = m_view->height();
    // The margin covers the full rise plus half the growth, as scaling about the centre spreads it
    // over two sides. A view 300 wide and 100 high needs 2 + 1.8 = 3.8, rounded up to 4.
    effect->setMotionMargin(
        kHoverChannel, std::ceil(kRise * height + kGrowth / 2 * std::max(m_view->width(), int(height))));
    effect->setFrame(kHoverChannel, MotionFrame{1 + kGrowth * h, QPointF(0, -kRise * height * h), 1});
    // Shadows follow the mode of the moment, so a theme switch re-reads them.
    effect->setShadows(AppDepth::shadows(m_options.restLevel, m_options.accent),
                       AppDepth::shadows(m_options.hoverLevel, m_options.accent), h);
}
