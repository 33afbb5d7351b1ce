#pragma once

#include "widgets/animations/animation_controller.h"

#include <QObject>
#include <QPointF>
#include <QPointer>

class QWidget;

// Where an entering view comes from.
enum class RevealFrom { Up, Down, Left, Right, None };

// The starting offset for `from` over `distance` (positive y is down).
QPointF revealStartOffset(RevealFrom from, qreal distance);

struct RevealOptions {
    int delayMs = 0;
    int durationMs = 340;
    RevealFrom from = RevealFrom::Up;
    qreal distance = 14;
    qreal fromScale = 1.0;  // 1 means no scaling
};

// The entry of one view, attached to it: once, when the view is first shown
// (after the delay), it fades in while it moves from its starting offset into
// place and grows from `fromScale`, on the ease-out-cubic curve. The view is
// marked as a reveal boundary, so shared components inside it do not add an
// entry of their own. If the view is hidden before its entry ends, it is
// simply shown in place from then on.
class RevealIn : public QObject {
    Q_OBJECT

public:
    // The entry lives as long as `view` (a child of it).
    static RevealIn* attach(QWidget* view, RevealOptions options = {});
    // The entry of list rows and tiles: 45 ms per index (clamped to 0 to 10),
    // 340 ms, from below over 14.
    static RevealIn* staggered(QWidget* view, int index, qreal fromScale = 1.0);
    static RevealOptions staggeredOptions(int index, qreal fromScale = 1.0);
    static int staggerDelayMs(int index);
    // The entry already attached to `view`, if any.
    static RevealIn* of(const QWidget* view);

    QWidget* view() const { return m_view; }
    const RevealOptions& options() const { return m_options; }
    bool hasStarted() const { return m_started; }
    bool isFinished() const { return m_finished; }

    // Curved progress (0 to 1) and the motion of the current frame.
    double curvedProgress() const;
    qreal currentScale() const;
    QPointF currentOffset() const;

    // Holds the entry at `t` (0 to 1 of the run, before the curve), for
    // still pictures of the motion.
    void showFrameAt(double t);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    RevealIn(QWidget* view, RevealOptions options);

    void start();
    void applyFrame();
    void finish();

    QPointer<QWidget> m_view;
    RevealOptions m_options;
    AnimationController m_controller;
    bool m_started = false;
    bool m_finished = false;
};
