/*
 * Keeps a queue of steps and runs one each time a zero-interval timer fires, so the event loop can
 * handle other events between them. add() starts the timer and runNext() restarts it while steps
 * remain. With a view attached, runNext() first asks m_wanted; on a no it leaves the queue as it
 * is and the timer off, until wake() is called on scrolling, showing or resizing. Builds under way
 * are counted in one process-wide number, which setRunning() changes.
 */
#include "widgets/staged_build.h"

#include <QAbstractScrollArea>
#include <QBoxLayout>
#include <QEvent>
#include <QPointer>
#include <QScrollBar>

#include <algorithm>
#include <memory>

namespace {

int g_runningStagedBuilds = 0;

}  // namespace

StagedBuild::StagedBuild(QObject* owner) : QObject(owner) {
    m_turn.setSingleShot(true);
    m_turn.setInterval(0);
    connect(&m_turn, &QTimer::timeout, this, &StagedBuild::runNext);
}

StagedBuild::~StagedBuild() {
    setRunning(false);
}

int StagedBuild::runningCount() {
    return g_runningStagedBuilds;
}

// m_counted remembers whether this build is in the total, so repeated calls with the same value
// count once.
void StagedBuild::setRunning(bool running) {
    if (running != m_counted) {
        m_counted = running;
        g_runningStagedBuilds += running ? 1 : -1;
    }
}

void StagedBuild::add(Step step) {
    m_steps.push_back(std::move(step));
    setRunning(true);
    if (!m_turn.isActive()) {
        m_turn.start();
    }
}

// With count 10 and chunk 4, build(0, 4) runs before this returns, ahead of any steps already
// queued; (4, 8) and (8, 10) follow on later turns.
void StagedBuild::addSlices(int count, int chunk, std::function<void(int, int)> build) {
    if (count <= 0) {
        return;
    }
    chunk = std::max(1, chunk);
    const int first = std::min(count, chunk);
    const uint64_t before = m_generation;
    build(0, first);
    if (before != m_generation) {
        return;  // the first slice cancelled the build
    }
    // Each slice queues the next one, so steps added meanwhile wait their turn
    // behind the whole list.
    auto shared = std::make_shared<std::function<void(int, int)>>(std::move(build));
    // The function refers to itself through a weak pointer, since owning a shared pointer to
    // itself would keep it from ever being freed; the queued step holds the strong one.
    auto slice = std::make_shared<std::function<void(int)>>();
    const uint64_t generation = m_generation;
    *slice = [this, shared, count, chunk, generation, weak = std::weak_ptr(slice)](int begin) {
        const int end = std::min(count, begin + chunk);
        (*shared)(begin, end);
        if (end < count && generation == m_generation) {
            if (auto next = weak.lock()) {
                m_steps.push_front([next, end] { (*next)(end); });
            }
        }
    };
    if (first < count) {
        add([slice, first] { (*slice)(first); });
    }
}

void StagedBuild::addRowsAboveLast(QBoxLayout* column, int count, int chunk,
                                   std::function<QWidget*(int)> make) {
    addSlices(count, chunk, [column, make = std::move(make)](int begin, int end) {
        for (int i = begin; i < end; ++i) {
            if (QWidget* row = make(i)) {
                column->insertWidget(column->count() - 1, row);
            }
        }
    });
}

void StagedBuild::cancel() {
    // A slice that is running now has yet to queue its follow-up; the changed number stops it from
    // doing so.
    ++m_generation;
    m_steps.clear();
    m_turn.stop();
    setRunning(false);
}

void StagedBuild::wake() {
    if (!isWaiting() || (m_wanted && !m_wanted())) {
        return;
    }
    setRunning(true);
    m_turn.start();
}

namespace {

// Wakes a build when the view it fills is shown or changes size; goes with
// the view.
class ViewResizeWake : public QObject {
public:
    ViewResizeWake(StagedBuild* build, QWidget* view) : QObject(view), m_build(build) {
        view->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject*, QEvent* event) override {
        if (m_build && (event->type() == QEvent::Resize || event->type() == QEvent::Show)) {
            m_build->wake();
        }
        // Only listens; the event goes on to the view.
        return false;
    }

private:
    QPointer<StagedBuild> m_build;
};

}  // namespace

void StagedBuild::buildAheadOf(QAbstractScrollArea* area, std::function<QWidget*()> lastBuilt) {
    const QPointer<QAbstractScrollArea> view(area);
    m_wanted = [view, lastBuilt = std::move(lastBuilt)] {
        // Not shown yet, the view has no height of its own to judge by.
        if (!view || !view->isVisible()) {
            return true;
        }
        QWidget* port = view->viewport();
        const QWidget* last = lastBuilt();
        // Measured in viewport coordinates, so it changes with scrolling. In a view 600 high,
        // steps go on while the built part ends above 1200.
        const int builtEnd = last ? last->mapTo(port, QPoint(0, last->height())).y() : 0;
        return builtEnd < 2 * port->height();
    };
    connect(area->verticalScrollBar(), &QScrollBar::valueChanged, this, &StagedBuild::wake);
    new ViewResizeWake(this, area->viewport());
    wake();
}

void StagedBuild::runNext() {
    if (m_steps.empty()) {
        return;
    }
    if (m_wanted && !m_wanted()) {
        setRunning(false);  // waits for the view
        return;
    }
    Step step = std::move(m_steps.front());
    m_steps.pop_front();
    const QPointer<StagedBuild> alive(this);
    step();
    if (!alive) {
        return;  // the step ended the owner, and this build with it
    }
    if (!m_steps.empty()) {
        m_turn.start();
        return;
    }
    setRunning(false);
    Q_EMIT finished();
}
