#include "widgets/animations/animation_controller.h"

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
    if (m_run) {
        QAbstractAnimation* run = m_run;
        m_run = nullptr;
        run->disconnect(this);
        run->stop();
        run->deleteLater();
    }
}

bool AnimationController::isAnimating() const {
    return m_run && m_run->state() == QAbstractAnimation::Running;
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
    const int fullMs = m_reversing && m_reverseMs >= 0 ? m_reverseMs : m_durationMs;
    const int runMs =
        AnimationTimeScale::scaled(int(std::lround(fullMs * std::abs(target - m_value))));
    const int waitMs = AnimationTimeScale::scaled(delayMs);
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
        tween->setKeyValueAt(double(waitMs) / totalMs, m_value);
    }
    tween->setEndValue(target);
    tween->setDuration(totalMs);
    connect(tween, &QVariantAnimation::valueChanged, this,
            [this](const QVariant& v) { setCurrent(v.toDouble()); });
    connect(tween, &QAbstractAnimation::finished, this, [this, target] {
        setCurrent(target);
        if (m_run) {
            m_run->deleteLater();
            m_run = nullptr;
        }
        Q_EMIT completed();
    });
    startRun(tween);
}

void AnimationController::repeat(bool reverse) {
    stop();
    m_reversing = false;
    if (AnimationTimeScale::isInstant()) {
        return;
    }
    const int cycleMs = AnimationTimeScale::scaled(m_durationMs);
    auto* loop = new QVariantAnimation;
    loop->setStartValue(0.0);
    if (reverse) {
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
}

namespace {

// Starts and stops a loop with the visibility of a view.
class ShownLoop : public QObject {
public:
    ShownLoop(AnimationController* controller, QWidget* view, bool reverse)
        : QObject(controller), m_controller(controller), m_reverse(reverse) {
        view->installEventFilter(this);
        if (view->isVisible()) {
            controller->repeat(reverse);
        }
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::Show) {
            m_controller->repeat(m_reverse);
        } else if (event->type() == QEvent::Hide) {
            m_controller->stop();
        }
        return QObject::eventFilter(watched, event);
    }

private:
    AnimationController* m_controller;
    bool m_reverse;
};

}  // namespace

void AnimationController::repeatWhileShown(QWidget* view, bool reverse) {
    new ShownLoop(this, view, reverse);
}

void AnimationController::startRun(QAbstractAnimation* run) {
    run->setParent(this);
    m_run = run;
    run->start();
}
