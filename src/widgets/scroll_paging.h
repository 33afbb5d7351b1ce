#pragma once

#include <QCoroTask>
#include <QObject>
#include <QPointer>

#include <cstdint>
#include <functional>

class QScrollArea;
class QWidget;

// Asks for the next page of a list shown in a scroll area whenever the list's
// end is within `distance` pixels of the view's bottom edge: when the user
// scrolls there, when the view grows, and again after each page that came,
// so pages keep coming until the view is full or the list has ended, also
// when a narrowed page leaves too few rows to scroll. `loadNext` answers
// whether a page was taken; after one that was not (a failure, nothing due,
// a refresh that dropped it) nothing more is asked until the user scrolls or
// the owner calls restart(). Nothing is asked before the first restart():
// the owner's first load comes first.
class ScrollPaging : public QObject {
    Q_OBJECT

public:
    using LoadNext = std::function<QCoro::Task<bool>()>;

    // Lives as long as `scroller`.
    ScrollPaging(QScrollArea* scroller, int distance, LoadNext loadNext);

    // After the list was loaded afresh: pages on from here while the view is
    // not full.
    void restart();
    // Whether the list's end is within the distance of the view's bottom (a
    // list shorter than the view always is).
    bool nearEnd() const;
    bool isRunning() const { return m_running; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // Looks on the next turn of the event loop: rows just added are shown
    // (and counted by their layout) only then.
    void check();
    void checkNow();
    QCoro::Task<> run();

    QScrollArea* m_scroller;
    QWidget* m_viewport;  // compared only: it may be on its way out
    int m_distance;
    LoadNext m_loadNext;
    bool m_running = false;
    uint64_t m_lastCheck = 0;
    // Before the first load, or after a page that was not taken: wait for
    // the user or a restart.
    bool m_held = true;
};
