/*
 * Plays a view's entry once, by driving the reveal channel of its DepthEffect from a controller.
 * The constructor sets the starting frame, the first show starts the run after its delay, and each
 * step goes through applyFrame. The run's end or a hide leads to finish, which clears the channel
 * and stops watching the view. The started and finished flags only ever go from false to true,
 * which is what keeps the entry from playing twice.
 */
#include "widgets/animations/reveal_in.h"

#include "config/app_curves.h"
#include "widgets/animations/depth_effect.h"
#include "widgets/animations/reveal_boundary.h"

#include <QEvent>
#include <QWidget>

#include <algorithm>

namespace {
constexpr auto kRevealChannel = DepthEffect::Channel::Reveal;
}

// The names give the direction of travel, so Up starts below its place, at a positive y.
QPointF revealStartOffset(RevealFrom from, qreal distance) {
    switch (from) {
        case RevealFrom::Up:
            return {0, distance};
        case RevealFrom::Down:
            return {0, -distance};
        case RevealFrom::Left:
            return {distance, 0};
        case RevealFrom::Right:
            return {-distance, 0};
        case RevealFrom::None:
            break;
    }
    return {0, 0};
}

RevealIn* RevealIn::attach(QWidget* view, RevealOptions options) {
    return new RevealIn(view, options);
}

RevealIn* RevealIn::of(const QWidget* view) {
    // An entry remains a child of the view after it has finished, so it is still found then.
    return view ? view->findChild<RevealIn*>(QString(), Qt::FindDirectChildrenOnly) : nullptr;
}

int RevealIn::staggerDelayMs(int index) {
    // Index -1 gives 0 ms, 3 gives 135 ms and 25 gives 450 ms, so the far rows of a long list do
    // not wait longer and longer.
    return 45 * std::clamp(index, 0, 10);
}

RevealOptions RevealIn::staggeredOptions(int index, qreal fromScale) {
    return RevealOptions{staggerDelayMs(index), 340, RevealFrom::Up, 14, fromScale};
}

RevealIn* RevealIn::staggered(QWidget* view, int index, qreal fromScale) {
    return attach(view, staggeredOptions(index, fromScale));
}

RevealIn::RevealIn(QWidget* view, RevealOptions options)
    : QObject(view), m_view(view), m_options(options), m_controller(options.durationMs) {
    RevealBoundary::mark(view);
    DepthEffect::of(view)->setMotionMargin(kRevealChannel, options.distance);
    // Set before the view is shown, so that it does not flash in place ahead of its entry.
    applyFrame();
    connect(&m_controller, &AnimationController::valueChanged, this, &RevealIn::applyFrame);
    connect(&m_controller, &AnimationController::completed, this, &RevealIn::finish);
    view->installEventFilter(this);
    // A view already on screen gets no Show event to start it.
    if (view->isVisible()) {
        start();
    }
}

double RevealIn::curvedProgress() const {
    return AppCurves::easeOutCubic().valueForProgress(m_controller.value());
}

qreal RevealIn::currentScale() const {
    if (m_options.fromScale == 1.0) {
        return 1.0;
    }
    return m_options.fromScale + (1 - m_options.fromScale) * curvedProgress();
}

QPointF RevealIn::currentOffset() const {
    // With Up over 14 and a curved progress of 0.75, the view is still 14 × 0.25 = 3.5 below its
    // place.
    return revealStartOffset(m_options.from, m_options.distance) * (1 - curvedProgress());
}

void RevealIn::applyFrame() {
    // After the finish, a late step must not get through: DepthEffect::of would install the effect
    // again.
    if (m_view && !m_finished) {
        const qreal v = curvedProgress();
        DepthEffect::of(m_view)->setFrame(kRevealChannel,
                                          MotionFrame{currentScale(), currentOffset(), v});
    }
}

bool RevealIn::eventFilter(QObject* watched, QEvent* event) {
    if (watched == m_view) {
        if (event->type() == QEvent::Show) {
            start();
        } else if (event->type() == QEvent::Hide && m_started && !m_finished) {
            // Brings the progress to its end, so that currentScale and currentOffset report the
            // view in place after an early finish.
            m_controller.setValue(1.0);
            finish();
        }
    }
    return QObject::eventFilter(watched, event);
}

void RevealIn::start() {
    if (m_started) {
        return;
    }
    m_started = true;
    m_controller.forward(m_options.delayMs);
}

void RevealIn::finish() {
    if (m_finished) {
        return;
    }
    if (m_view) {
        if (DepthEffect* effect = DepthEffect::find(m_view)) {
            // The identity frame has to be set before releaseIfIdle, which removes the effect only
            // when all channels are at rest and no shadows are left. If the effect stays, the zero
            // margin gives back the room kept for the entry.
            effect->setFrame(kRevealChannel, MotionFrame{});
            effect->setMotionMargin(kRevealChannel, 0);
        }
        // The view is drawn directly from now on, unless it casts shadows.
        DepthEffect::releaseIfIdle(m_view);
        m_view->removeEventFilter(this);
    }
    m_finished = true;
    m_controller.stop();
}

void RevealIn::showFrameAt(double t) {
    // Marks the entry as started so that a later show does not run it on from the held frame.
    // Hiding the view still finishes it.
    m_started = true;
    m_controller.setValue(std::clamp(t, 0.0, 1.0));
    applyFrame();
}
