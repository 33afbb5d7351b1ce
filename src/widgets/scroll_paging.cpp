#include "widgets/scroll_paging.h"

#include <QEvent>
#include <QLayout>
#include <QScrollArea>
#include <QScrollBar>

#include <algorithm>
#include <utility>

namespace {

// Lays out now whatever changed below `widget`, deepest first, so that its
// size counts rows shown a moment ago: their layouts would pass the change
// up one level per turn of the event loop.
void settlePagedLayouts(QWidget* widget) {
    for (QObject* child : widget->children()) {
        auto* inner = qobject_cast<QWidget*>(child);
        if (inner && !inner->isWindow() && !inner->isHidden()) {
            settlePagedLayouts(inner);
        }
    }
    if (QLayout* layout = widget->layout()) {
        layout->activate();
    }
}

}  // namespace

ScrollPaging::ScrollPaging(QScrollArea* scroller, int distance, LoadNext loadNext)
    : QObject(scroller)
    , m_scroller(scroller)
    , m_viewport(scroller->viewport())
    , m_distance(distance)
    , m_loadNext(std::move(loadNext)) {
    connect(scroller->verticalScrollBar(), &QScrollBar::valueChanged, this, [this] {
        m_held = false;  // the user asks again by scrolling
        check();
    });
    m_viewport->installEventFilter(this);
}

void ScrollPaging::restart() {
    m_held = false;
    check();
}

bool ScrollPaging::nearEnd() const {
    QWidget* content = m_scroller->widget();
    if (!content) {
        return false;
    }
    const QWidget* view = m_scroller->viewport();
    // The height the scroll area gives its content (the least it needs),
    // worked out now, before the scroll area has placed rows that were shown
    // a moment ago.
    settlePagedLayouts(content);
    int contentHeight = content->minimumSizeHint().expandedTo(content->minimumSize()).height();
    if (content->hasHeightForWidth()) {
        contentHeight = std::max(contentHeight, content->heightForWidth(view->width()));
    }
    const int below = contentHeight - view->height() - m_scroller->verticalScrollBar()->value();
    return below <= m_distance;
}

bool ScrollPaging::eventFilter(QObject* watched, QEvent* event) {
    // The viewport's last events come while the scroll area is being
    // destroyed: nothing of the scroll area is asked here.
    if (watched == m_viewport && event->type() == QEvent::Resize) {
        check();
    }
    return QObject::eventFilter(watched, event);
}

void ScrollPaging::check() {
    // Only the check asked for last looks, after whatever was posted before it.
    const uint64_t ticket = ++m_lastCheck;
    QMetaObject::invokeMethod(
        this,
        [this, ticket] {
            if (ticket == m_lastCheck) {
                checkNow();
            }
        },
        Qt::QueuedConnection);
}

void ScrollPaging::checkNow() {
    if (m_running || m_held || !nearEnd()) {
        return;
    }
    run();
}

QCoro::Task<> ScrollPaging::run() {
    QPointer<ScrollPaging> self(this);
    m_running = true;
    QCoro::Task<bool> loading = m_loadNext();
    const bool taken = co_await std::move(loading);
    if (!self) {
        co_return;
    }
    m_running = false;
    if (!taken) {
        m_held = true;
        co_return;
    }
    check();
}
