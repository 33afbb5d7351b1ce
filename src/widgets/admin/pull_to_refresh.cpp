#include "widgets/admin/pull_to_refresh.h"

#include "util/clock.h"

#include <QAbstractScrollArea>
#include <QScrollBar>
#include <QWheelEvent>

PullToRefresh* PullToRefresh::attach(QAbstractScrollArea* area, Busy busy) {
    return new PullToRefresh(area, std::move(busy));
}

PullToRefresh::PullToRefresh(QAbstractScrollArea* area, Busy busy)
    : QObject(area), m_area(area), m_busy(std::move(busy)) {
    area->viewport()->installEventFilter(this);
}

bool PullToRefresh::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() != QEvent::Wheel) {
        return QObject::eventFilter(watched, event);
    }
    const auto* wheel = static_cast<QWheelEvent*>(event);
    const int64_t now = Clock::current().microsecondsSinceEpoch();
    if (wheel->phase() == Qt::ScrollBegin || now - m_lastWheelMicros > kGestureGapMs * 1000) {
        m_pulled = 0;
        m_asked = false;
    }
    m_lastWheelMicros = now;

    const QScrollBar* bar = m_area->verticalScrollBar();
    const int dy = wheel->angleDelta().y();
    if (dy <= 0 || bar->value() != bar->minimum()) {
        // Turning down, or scrolling the content: the next pull is a new one.
        m_pulled = 0;
        m_asked = false;
        return QObject::eventFilter(watched, event);
    }
    if (!m_asked && !(m_busy && m_busy())) {
        m_pulled += dy;
        if (m_pulled >= kPullDistance) {
            m_pulled = 0;
            m_asked = true;
            Q_EMIT refreshRequested();
        }
    }
    return true;
}
