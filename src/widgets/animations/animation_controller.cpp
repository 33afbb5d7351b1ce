#include "widgets/animations/animation_controller.h"

#include "widgets/animations/animation_time_scale.h"

#include <QSequentialAnimationGroup>
#include <QVariantAnimation>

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

    auto* tween = new QVariantAnimation;
    tween->setStartValue(m_value);
    tween->setEndValue(target);
    tween->setDuration(std::max(runMs, 0));
    connect(tween, &QVariantAnimation::valueChanged, this,
            [this](const QVariant& v) { setCurrent(v.toDouble()); });

    QAbstractAnimation* run = tween;
    if (waitMs > 0) {
        auto* group = new QSequentialAnimationGroup;
        group->addPause(waitMs);
        group->addAnimation(tween);
        run = group;
    }
    connect(run, &QAbstractAnimation::finished, this, [this, target] {
        setCurrent(target);
        if (m_run) {
            m_run->deleteLater();
            m_run = nullptr;
        }
        Q_EMIT completed();
    });
    startRun(run);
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

void AnimationController::startRun(QAbstractAnimation* run) {
    run->setParent(this);
    m_run = run;
    run->start();
}
