#include "widgets/admin/pull_to_refresh.h"

#include "util/clock.h"

#include <QAbstractScrollArea>
#include <QScrollBar>
#include <QWheelEvent>

namespace {

// One turn of the wheel over a window, shared by the scroll areas in it: the
// list a pull reloads is often built anew, and its new area must not count
// the rest of the same turn as another pull.
class PullGesture : public QObject {
public:
    static PullGesture& of(QWidget* window) {
        for (QObject* child : window->children()) {
            if (auto* gesture = dynamic_cast<PullGesture*>(child)) {
                return *gesture;
            }
        }
        return *new PullGesture(window);
    }

    int pulled = 0;
    bool asked = false;  // this gesture has asked already
    int64_t lastWheelMicros = 0;

private:
    explicit PullGesture(QObject* parent) : QObject(parent) {}
};

}  // namespace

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
    PullGesture& gesture = PullGesture::of(m_area->window());
    const int64_t now = Clock::current().microsecondsSinceEpoch();
    if (wheel->phase() == Qt::ScrollBegin ||
        now - gesture.lastWheelMicros > kGestureGapMs * 1000) {
        gesture.pulled = 0;
        gesture.asked = false;
    }
    gesture.lastWheelMicros = now;

    const QScrollBar* bar = m_area->verticalScrollBar();
    const int dy = wheel->angleDelta().y();
    if (dy <= 0 || bar->value() != bar->minimum()) {
        // Turning down, or scrolling the content: the next pull is a new one.
        gesture.pulled = 0;
        gesture.asked = false;
        return QObject::eventFilter(watched, event);
    }
    if (!gesture.asked && !(m_busy && m_busy())) {
        gesture.pulled += dy;
        if (gesture.pulled >= kPullDistance) {
            gesture.pulled = 0;
            gesture.asked = true;
            Q_EMIT refreshRequested();
        }
    }
    return true;
}
