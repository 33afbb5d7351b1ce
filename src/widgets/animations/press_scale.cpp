/*
 * Watches mouse events on the view and all widgets below it, and turns them into one pressed flag.
 * Each change of the flag sends a tween towards the pressed scale or back to 1, and each tween
 * step runs applyScale, which sets the press channel of the view's DepthEffect. Back at full size,
 * the channel is cleared and the effect is dropped if nothing else needs it.
 */
#include "widgets/animations/press_scale.h"

#include "config/app_curves.h"
#include "widgets/animations/depth_effect.h"
#include "widgets/animations/implicit_tween.h"

#include <QChildEvent>
#include <QMouseEvent>
#include <QWidget>

#include <algorithm>
#include <cmath>

namespace {
constexpr int kPressMs = 120;
constexpr auto kPressChannel = DepthEffect::Channel::Press;
}  // namespace

PressScale* PressScale::attach(QWidget* view, qreal scale, bool active) {
    return new PressScale(view, scale, active);
}

PressScale::PressScale(QWidget* view, qreal scale, bool active)
    : QObject(view)
    , m_view(view)
    , m_scale(scale)
    , m_active(active)
    , m_tween(new ImplicitTween(1.0, kPressMs, this)) {
    watch(view);
    connect(m_tween, &ImplicitTween::valueChanged, this, &PressScale::applyScale);
}

qreal PressScale::currentScale() const {
    return m_tween->value();
}

void PressScale::setActive(bool active) {
    m_active = active;
    if (!active) {
        setPressed(false);
    }
}

// Mouse events go to the innermost widget under the pointer, so the filter has to sit on every
// descendant. ChildAdded, caught by the same filter, brings in widgets added later along with
// their own children.
void PressScale::watch(QObject* object) {
    object->installEventFilter(this);
    for (QObject* child : object->children()) {
        if (child->isWidgetType()) {
            watch(child);
        }
    }
}

bool PressScale::eventFilter(QObject* watched, QEvent* event) {
    switch (event->type()) {
        case QEvent::MouseButtonPress:
        // Qt sends a double click in place of the second press, so without this case the second of
        // two fast clicks would give no feedback.
        case QEvent::MouseButtonDblClick:
            if (static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton) {
                setPressed(true);
            }
            break;
        case QEvent::MouseButtonRelease:
            if (static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton) {
                setPressed(false);
            }
            break;
        case QEvent::Hide:
            // Leaving the screen cancels a press.
            if (watched == m_view) {
                setPressed(false);
            }
            break;
        case QEvent::ChildAdded:
            if (QObject* added = static_cast<QChildEvent*>(event)->child(); added->isWidgetType()) {
                watch(added);
            }
            break;
        default:
            break;
    }
    // The base filter returns false, so the buttons inside still receive their clicks.
    return QObject::eventFilter(watched, event);
}

void PressScale::setPressed(bool pressed) {
    // Only a press is refused here. A release passes even when inactive or hidden, which setActive
    // relies on to undo a press after clearing m_active.
    if (pressed && (!m_active || !m_view || !m_view->isVisible())) {
        return;
    }
    if (pressed == m_pressed) {
        return;
    }
    m_pressed = pressed;
    if (pressed) {
        m_tween->animateTo(m_scale, AppCurves::easeInCubic());
    } else {
        // The tween starts from the scale of the moment: a release while the view stands at 0.97
        // runs from 0.97 to 1, without a jump to the pressed scale.
        m_tween->animateTo(1.0, AppCurves::easeOutBack());
    }
}

void PressScale::applyScale() {
    if (!m_view) {
        return;
    }
    const qreal s = m_tween->value();
    // The flag tells the end of a release from the start of a press, where the scale is also 1.
    // The channel must be reset before releaseIfIdle, which keeps an effect that still has motion
    // or shadows.
    if (s == 1.0 && !m_pressed) {
        if (DepthEffect* effect = DepthEffect::find(m_view)) {
            effect->setFrame(kPressChannel, MotionFrame{});
            DepthEffect::releaseIfIdle(m_view);
        }
        return;
    }
    // The effect may have been removed after the last press, so it is fetched, or installed again,
    // on each step.
    DepthEffect* effect = DepthEffect::of(m_view);
    // Room for the overshoot past full size.
    effect->setMotionMargin(kPressChannel,
                            std::ceil(0.02 * std::max(m_view->width(), m_view->height())) + 1);
    effect->setFrame(kPressChannel, MotionFrame{s, QPointF(), 1});
}
