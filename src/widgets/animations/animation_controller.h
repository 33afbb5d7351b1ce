#pragma once

#include <QObject>
#include <QPointer>

#include <chrono>
#include <cstdint>

class ClockTimer;
class QAbstractAnimation;
class QWidget;

// A value that runs from 0 to 1 (or back) over a duration, driven by Qt's
// animation timer and stretched by the global animation time scale. Curves
// are applied by whoever reads the value. Running from a point part-way
// takes the matching part of the duration, so a reversal mid-way returns
// from where it is.
class AnimationController : public QObject {
    Q_OBJECT

public:
    explicit AnimationController(int durationMs, QObject* parent = nullptr);
    ~AnimationController() override;

    double value() const { return m_value; }
    // Jumps to `value` and stops.
    void setValue(double value);

    int duration() const { return m_durationMs; }
    void setDuration(int ms) { m_durationMs = ms; }
    // The time of a full run backwards; the forward duration unless set.
    void setReverseDuration(int ms) { m_reverseMs = ms; }

    void forward(int delayMs = 0);
    void reverse();
    void animateTo(double target, int delayMs = 0);
    // Loops from 0 to 1 for ever, from where the value stands; with `reverse`
    // it runs back to 0 between the loops. Holds still while animations are
    // instant. With a step, the value moves only every `stepMs` of the
    // application clock (a ClockTimer) instead of on every frame: a slow
    // motion that shows a few changes a second then wakes the program only
    // that often.
    void repeat(bool reverse = false, int stepMs = 0);
    // Loops (as `repeat`) while `view` is on screen and stops otherwise: when
    // it is hidden, its window minimised, or its window has been inactive for
    // kInactivePause. The ambient motions thus cost nothing while nobody looks.
    void repeatWhileShown(QWidget* view, bool reverse = false, int stepMs = 0);
    static constexpr std::chrono::milliseconds kInactivePause{10000};
    void stop();
    bool isAnimating() const;
    // True while the last run heads towards 0.
    bool isReversing() const { return m_reversing; }

Q_SIGNALS:
    void valueChanged(double value);
    // A run reached its target (not sent for stop() or loops).
    void completed();

private:
    void setCurrent(double value);
    void startRun(QAbstractAnimation* run);
    void startSteps(double from, bool reverse, int stepMs);
    void takeStep();

    int m_durationMs;
    int m_reverseMs = -1;
    double m_value = 0;
    bool m_reversing = false;
    QPointer<QAbstractAnimation> m_run;
    // A stepped loop: its timer, when it began (as if from 0) and its run.
    ClockTimer* m_steps = nullptr;
    int64_t m_stepsOrigin = 0;
    int m_stepsCycleMs = 0;
    bool m_stepsReverse = false;
};
