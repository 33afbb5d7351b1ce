#include "widgets/admin/pull_to_refresh.h"

#include <QAbstractScrollArea>
#include <QScrollBar>
#include <QWheelEvent>

PullToRefresh* PullToRefresh::attach(QAbstractScrollArea* area) {
    return new PullToRefresh(area);
}

PullToRefresh::PullToRefresh(QAbstractScrollArea* area) : QObject(area), m_area(area) {
    area->viewport()->installEventFilter(this);
}

bool PullToRefresh::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::Wheel) {
        const auto* wheel = static_cast<QWheelEvent*>(event);
        const QScrollBar* bar = m_area->verticalScrollBar();
        const int dy = wheel->angleDelta().y();
        if (dy > 0 && bar->value() == bar->minimum()) {
            m_pulled += dy;
            if (m_pulled >= kPullDistance) {
                m_pulled = 0;
                Q_EMIT refreshRequested();
            }
            return true;
        }
        m_pulled = 0;
    }
    return QObject::eventFilter(watched, event);
}
