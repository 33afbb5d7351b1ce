#pragma once

#include <QObject>
#include <QTimer>

#include <cstdint>
#include <deque>
#include <functional>

// Builds a widget tree a piece per turn of the event loop, so that no turn
// holds the window for long: the frame shows at once and the pieces follow.
// Steps run in the order added, one per turn; a step may add more. Lives as
// long as its owner (a child of it): nothing runs after the owner is gone.
// cancel() drops what has not run yet, as a change of what is shown must
// (a new business never gets widgets of the old one).
class QAbstractScrollArea;
class QBoxLayout;
class QWidget;

class StagedBuild : public QObject {
    Q_OBJECT

public:
    using Step = std::function<void()>;

    explicit StagedBuild(QObject* owner);
    ~StagedBuild() override;

    // Runs `step` on a later turn, after the steps added before it.
    void add(Step step);
    // Runs `build(begin, end)` over [0, count) in slices of `chunk`, one
    // slice per turn, the first one now.
    void addSlices(int count, int chunk, std::function<void(int begin, int end)> build);
    // addSlices() of a list's rows: `make(i)` for i in [0, count), each row
    // put above the last item of `column` (its closing stretch); a null row
    // is left out. `column` lives as long as this build's owner.
    void addRowsAboveLast(QBoxLayout* column, int count, int chunk,
                          std::function<QWidget*(int index)> make);
    // Drops the steps not run yet; `finished` is not sent for them.
    void cancel();
    bool isRunning() const { return !m_steps.empty(); }

    // For the rows of a list in `area`: the steps come while the bottom of
    // `lastBuilt()` (the last row built, or what holds the rows) lies less
    // than a view's height below what is seen, and wait otherwise; scrolling,
    // showing and resizing the view ask again. A list of thousands of rows
    // then holds only what is seen and a little more: each picture the
    // window takes walks every widget in it, and a screen left goes sooner.
    void buildAheadOf(QAbstractScrollArea* area, std::function<QWidget*()> lastBuilt);
    // Asks again whether steps waiting for the view may go on.
    void wake();
    // Steps are left but wait for the view; not under way (runningCount).
    bool isWaiting() const { return !m_steps.empty() && !m_counted; }

    // Builds with steps waiting, in the whole process (tests wait for none).
    static int runningCount();

Q_SIGNALS:
    // The last step waiting has run.
    void finished();

private:
    void runNext();
    void setRunning(bool running);

    QTimer m_turn;
    std::deque<Step> m_steps;
    std::function<bool()> m_wanted;  // unset: every step comes
    bool m_counted = false;          // under way: steps left that do not wait
    uint64_t m_generation = 0;  // moves on with each cancel()
};
