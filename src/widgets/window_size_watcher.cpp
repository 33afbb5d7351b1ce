/*
 * Keeps one event filter on the view and, when the window is another widget, one on the window
 * too. A parent change or show of the view looks the window up again, a resize of the window goes
 * straight to the report, and both paths end in a comparison with the last size told.
 */
#include "widgets/window_size_watcher.h"

#include <QEvent>
#include <QWidget>

WindowSizeWatcher* WindowSizeWatcher::attach(QWidget* view, Callback callback) {
    return new WindowSizeWatcher(view, std::move(callback));
}

WindowSizeWatcher::WindowSizeWatcher(QWidget* view, Callback callback)
    : QObject(view), m_view(view), m_callback(std::move(callback)) {
    view->installEventFilter(this);
    rewatch();
}

QSize WindowSizeWatcher::windowSize() const {
    return m_window ? m_window->size() : QSize();
}

void WindowSizeWatcher::rewatch() {
    QWidget* window = m_view ? m_view->window() : nullptr;
    if (window != m_window) {
        // A view that is its own window keeps its filter: the constructor installed it, and parent
        // changes and shows arrive through it.
        if (m_window && m_window != m_view) {
            m_window->removeEventFilter(this);
        }
        m_window = window;
        if (m_window && m_window != m_view) {
            m_window->installEventFilter(this);
        }
    }
    report();
}

void WindowSizeWatcher::report() {
    const QSize size = windowSize();
    if (size != m_reported && m_callback) {
        // Stored before the call, so a callback that leads back here with the same size is not run
        // again.
        m_reported = size;
        m_callback(size);
    }
}

bool WindowSizeWatcher::eventFilter(QObject* watched, QEvent* event) {
    switch (event->type()) {
        case QEvent::ParentChange:
        case QEvent::Show:
            if (watched == m_view) {
                rewatch();
            }
            break;
        case QEvent::Resize:
            if (watched == m_window) {
                report();
            }
            break;
        default:
            break;
    }
    return QObject::eventFilter(watched, event);
}
