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

    // The steps wait while `wanted` says no, and go on once wake() finds it
    // says yes. A build that waits is not under way (runningCount).
    void setWanted(std::function<bool()> wanted);
    void wake();
    bool isWaiting() const { return m_waiting; }
    // setWanted() for the rows of a list in `area`: they come while the rows
    // built end less than a view's height below what is seen. `builtEnd`
    // says where they end, in the area's viewport; scrolling and resizing
    // the view ask again. A list of thousands of rows then holds only what
    // is seen and a little more: each picture the window takes walks every
    // widget in it, and a screen left goes sooner.
    void buildAheadOf(QAbstractScrollArea* area, std::function<int()> builtEnd);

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
    std::function<bool()> m_wanted;
    bool m_waiting = false;
    bool m_counted = false;
    uint64_t m_generation = 0;  // moves on with each cancel()
};
