/*
 * Waits for a widget's first paint, then runs a callback once. Both a real paint and the grab() of
 * a hidden view reach the event filter, which queues fire() for the next turn of the event loop.
 */
#include "app/first_frame_watcher.h"

#include <QEvent>
#include <QLayout>
#include <QTimer>
#include <QWidget>

void FirstFrameWatcher::attach(QWidget* view, std::function<void()> drawn) {
    if (view && drawn) {
        new FirstFrameWatcher(view, std::move(drawn));
    }
}

FirstFrameWatcher::FirstFrameWatcher(QWidget* view, std::function<void()> drawn)
    : QObject(view), m_view(view), m_drawn(std::move(drawn)) {
    view->installEventFilter(this);
    QTimer::singleShot(0, this, &FirstFrameWatcher::drawOffscreen);
}

bool FirstFrameWatcher::eventFilter(QObject* watched, QEvent* event) {
    if (watched == m_view && event->type() == QEvent::Paint && !m_fired) {
        // After this paint has been delivered.
        QTimer::singleShot(0, this, &FirstFrameWatcher::fire);
    }
    return QObject::eventFilter(watched, event);
}

void FirstFrameWatcher::drawOffscreen() {
    if (m_fired || !m_view || m_view->window()->isVisible()) {
        return;
    }
    // A hidden window has not laid out its content yet.
    if (QWidget* parent = m_view->parentWidget(); parent && parent->layout()) {
        parent->layout()->activate();
    }
    if (m_view->size().isEmpty()) {
        // An empty view would get no paint from grab(); a window of 0 by 0 still gives it 1 by 1.
        m_view->resize(m_view->window()->size().expandedTo(QSize(1, 1)));
    }
    m_view->grab();
}

void FirstFrameWatcher::fire() {
    if (m_fired) {
        return;
    }
    m_fired = true;
    if (m_view) {
        m_view->removeEventFilter(this);
    }
    // Kept in a local, because the callback may destroy the view and, with it, this watcher and
    // its members.
    const std::function<void()> drawn = std::move(m_drawn);
    deleteLater();
    drawn();
}
