/*
 * Moves one number over time, either with a QVariantAnimation (single runs and smooth loops) or
 * with a clock timer (loops in coarse steps). Both feed setCurrent(), which signals only real
 * changes. animateTo() and repeat() call stop() before they start anything, so a single driver
 * moves the value at a time. ShownLoop sits on top and calls repeat() and stop() as a view and its
 * window change state.
 */
#include "widgets/animations/animation_controller.h"

#include "util/clock.h"
#include "util/clock_timer.h"
#include "widgets/animations/animation_time_scale.h"

#include <QEvent>
#include <QVariantAnimation>
#include <QWidget>

#include <cmath>

AnimationController::AnimationController(int durationMs, QObject* parent)
    : QObject(parent), m_durationMs(durationMs) {}

AnimationController::~AnimationController() {
    stop();
}

void AnimationController::setCurrent(double value) {
    // Listeners often repaint on this signal, so an unchanged value is not announced.
    if (value == m_value) {
        return;
    }
    m_value = value;
    Q_EMIT valueChanged(value);
}

void AnimationController::setValue(double value) {
    stop();
    setCurrent(value);
}

void AnimationController::stop() {
    if (m_steps) {
        m_steps->stop();
    }
    if (m_run) {
        // The run is forgotten and disconnected before it is stopped, so nothing it sends while
        // stopping arrives here as a step or a completion. It is deleted later because stop() may
        // be called from one of its own signals.
        QAbstractAnimation* run = m_run;
        m_run = nullptr;
        run->disconnect(this);
        run->stop();
        run->deleteLater();
    }
}

bool AnimationController::isAnimating() const {
    return (m_run && m_run->state() == QAbstractAnimation::Running) ||
           (m_steps && m_steps->isActive());
}

void AnimationController::forward(int delayMs) {
    animateTo(1.0, delayMs);
}

void AnimationController::reverse() {
    animateTo(0.0);
}

void AnimationController::animateTo(double target, int delayMs) {
    stop();
    m_reversing = target < m_value;
    // A negative reverse time means unset. The distance left scales the time: with 200 ms, going
    // from 0.25 to 1 takes 150 ms and from 0.25 to 0 takes 50 ms.
    const int fullMs = m_reversing && m_reverseMs >= 0 ? m_reverseMs : m_durationMs;
    const int runMs =
        AnimationTimeScale::scaled(int(std::lround(fullMs * std::abs(target - m_value))));
    const int waitMs = AnimationTimeScale::scaled(delayMs);
    // Here completed() is sent before the call returns, so listeners must be connected beforehand.
    if (runMs <= 0 && waitMs <= 0) {
        setCurrent(target);
        Q_EMIT completed();
        return;
    }

    // A delay is the first part of the same run, holding the start value:
    // Qt's own pauses run on a separate timer that a test clock cannot move.
    const int totalMs = std::max(runMs, 0) + std::max(waitMs, 0);
    auto* tween = new QVariantAnimation;
    tween->setStartValue(m_value);
    if (waitMs > 0) {
        // Repeats the start value at the end of the wait, so the value stands still until then. A
        // wait of 100 ms before a run of 300 ms puts this key at 0.25 of 400 ms.
        tween->setKeyValueAt(double(waitMs) / totalMs, m_value);
    }
    tween->setEndValue(target);
    tween->setDuration(totalMs);
    connect(tween, &QVariantAnimation::valueChanged, this,
            [this](const QVariant& v) { setCurrent(v.toDouble()); });
    connect(tween, &QAbstractAnimation::finished, this, [this, target] {
        setCurrent(target);
        // The finished run is let go before completed() is sent, so a listener finds isAnimating()
        // false and may start the next run at once.
        if (m_run) {
            m_run->deleteLater();
            m_run = nullptr;
        }
        Q_EMIT completed();
    });
    startRun(tween);
}

void AnimationController::repeat(bool reverse, int stepMs) {
    const double from = m_value;
    stop();
    m_reversing = false;
    // At a factor of 0 a cycle would last no time at all, so no loop is started and the value
    // stays.
    if (AnimationTimeScale::isInstant()) {
        return;
    }
    if (stepMs > 0) {
        startSteps(from, reverse, stepMs);
        return;
    }
    const int cycleMs = AnimationTimeScale::scaled(m_durationMs);
    auto* loop = new QVariantAnimation;
    loop->setStartValue(0.0);
    if (reverse) {
        // One loop holds the way up and the way down, hence twice the time: a duration of 2400 ms
        // loops every 4800 ms.
        loop->setKeyValueAt(0.5, 1.0);
        loop->setEndValue(0.0);
        loop->setDuration(std::max(1, cycleMs * 2));
    } else {
        loop->setEndValue(1.0);
        loop->setDuration(std::max(1, cycleMs));
    }
    loop->setLoopCount(-1);
    connect(loop, &QVariantAnimation::valueChanged, this,
            [this](const QVariant& v) { setCurrent(v.toDouble()); });
    startRun(loop);
    // A loop that was paused goes on where it stood (on the way up).
    if (from > 0 && from < 1) {
        // Must follow the start, which rewinds a stopped animation to time 0. A value of 0.25 in a
        // cycle of 2400 ms continues at 600 ms.
        loop->setCurrentTime(int(std::lround(from * std::max(1, cycleMs))));
    }
}

void AnimationController::startSteps(double from, bool reverse, int stepMs) {
    // The timer is made and connected once and then reused; connecting at each start would take
    // every step several times.
    if (!m_steps) {
        m_steps = new ClockTimer(this);
        connect(m_steps, &ClockTimer::timeout, this, &AnimationController::takeStep);
    }
    m_stepsCycleMs = std::max(1, AnimationTimeScale::scaled(m_durationMs));
    m_stepsReverse = reverse;
    // Goes on where it stood (on the way up).
    const double start = from > 0 && from < 1 ? from : 0.0;
    // Sets the origin back by the part already run: a start at 0.25 of a 4000 ms cycle puts it one
    // second before now.
    m_stepsOrigin = Clock::current().microsecondsSinceEpoch() -
                    int64_t(std::llround(start * m_stepsCycleMs * 1000.0));
    m_steps->setSingleShot(false);
    m_steps->start(std::chrono::milliseconds(stepMs));
}

void AnimationController::takeStep() {
    // The value comes from the time passed and not from a count of ticks, so a late tick does not
    // slow the motion.
    const int64_t elapsed = Clock::current().microsecondsSinceEpoch() - m_stepsOrigin;
    const int64_t cycle = int64_t(m_stepsCycleMs) * 1000;
    if (m_stepsReverse) {
        // Folds the time into an up and down slope. With a cycle of 1000 ms, 1300 ms after the
        // origin gives (2000 - 1300) / 1000 = 0.7; without reverse it gives 0.3.
        const int64_t at = elapsed % (2 * cycle);
        setCurrent(at <= cycle ? double(at) / double(cycle)
                               : double(2 * cycle - at) / double(cycle));
    } else {
        setCurrent(double(elapsed % cycle) / double(cycle));
    }
}

namespace {

// Runs a loop while its view is on screen: shown, in a window that is not
// minimised and that has not been inactive for the pause.
class ShownLoop : public QObject {
public:
    ShownLoop(AnimationController* controller, QWidget* view, bool reverse, int stepMs)
        : QObject(controller)
        , m_controller(controller)
        , m_view(view)
        , m_reverse(reverse)
        , m_stepMs(stepMs) {
        m_drowsy.setSingleShot(true);
        connect(&m_drowsy, &ClockTimer::timeout, this, [this] {
            m_asleep = true;
            update();
        });
        view->installEventFilter(this);
        watchWindow();
        // A window that is already inactive sends no deactivation, so the countdown is started
        // here.
        if (!view->isActiveWindow()) {
            setInactive();
        }
        update();
    }

protected:
    // Only listens: the base class returns false, so the events still reach their objects.
    bool eventFilter(QObject* watched, QEvent* event) override {
        switch (event->type()) {
            case QEvent::WindowActivate:
                m_drowsy.stop();
                m_asleep = false;
                update();
                break;
            case QEvent::WindowDeactivate:
                setInactive();
                break;
            case QEvent::WindowStateChange:
                update();
                break;
            case QEvent::Show:
            case QEvent::Hide:
                // The filter also sits on the window, whose own show and hide events are ignored;
                // the view gets its own when the window appears or goes.
                if (watched == m_view) {
                    watchWindow();
                    update();
                }
                break;
            case QEvent::ParentChange:
                if (watched == m_view) {
                    watchWindow();
                }
                break;
            default:
                break;
        }
        return QObject::eventFilter(watched, event);
    }

private:
    void setInactive() {
        // A countdown under way is left alone, so further deactivations cannot put off the pause.
        if (!m_asleep && !m_drowsy.isActive()) {
            m_drowsy.start(AnimationController::kInactivePause);
        }
    }

    // The window's state and activation reach the view's window.
    void watchWindow() {
        QWidget* window = m_view->window();
        if (window == m_window) {
            return;
        }
        // When the view is its own window, the filter set in the constructor serves for both and
        // must stay. The old window may have been deleted meanwhile, in which case the QPointer is
        // null.
        if (m_window && m_window != m_view) {
            m_window->removeEventFilter(this);
        }
        m_window = window;
        if (window != m_view) {
            window->installEventFilter(this);
        }
    }

    void update() {
        // Qt still counts a widget in a minimised window as visible, hence the separate test.
        const bool run = m_view->isVisible() && !m_view->window()->isMinimized() && !m_asleep;
        // Acts only on a change; calling repeat() on a running loop would restart it at each
        // event.
        if (run && !m_controller->isAnimating()) {
            m_controller->repeat(m_reverse, m_stepMs);
        } else if (!run && m_controller->isAnimating()) {
            m_controller->stop();
        }
    }

    AnimationController* m_controller;
    QWidget* m_view;
    QPointer<QWidget> m_window;
    ClockTimer m_drowsy;  // counts the inactive window's pause
    bool m_asleep = false;
    bool m_reverse;
    int m_stepMs;
};

}  // namespace

void AnimationController::repeatWhileShown(QWidget* view, bool reverse, int stepMs) {
    // The controller owns the watcher and deletes it. The watcher keeps a plain pointer to the
    // view, so the view must outlive the controller, as it does when the controller is its member.
    // Call this once for a controller, since each call adds another watcher.
    new ShownLoop(this, view, reverse, stepMs);
}

void AnimationController::startRun(QAbstractAnimation* run) {
    run->setParent(this);
    // Stored before the start, which may already send a value; a listener that then calls stop()
    // has to find this run.
    m_run = run;
    run->start();
}
