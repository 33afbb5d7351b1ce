/*
 * Watches a view's mouse events through an event filter and turns them into ink and taps. A press
 * records its origin and restarts two animations' values: the spread grows the splash, while the
 * fade stays at 0 until the release starts it. The view is repainted as either value changes, and
 * its own paint event has to call paint() for the ink to appear.
 */
#include "widgets/ink_response.h"

#include "config/app_colors.h"

#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QWidget>

#include <cmath>

InkResponse* InkResponse::attach(QWidget* view, const QColor& splash, const QColor& highlight) {
    return new InkResponse(view, splash, highlight);
}

InkResponse* InkResponse::attachTap(QWidget* view, const QColor& ink,
                                    std::function<void()> onTap) {
    InkResponse* response =
        attach(view, AppColors::withOpacity(ink, 0.1), AppColors::withOpacity(ink, 0.05));
    connect(response, &InkResponse::tapped, response, [onTap = std::move(onTap)] {
        // A copy: the tap may close the view and end this handler with it.
        const std::function<void()> tap = onTap;
        tap();
    });
    return response;
}

InkResponse::InkResponse(QWidget* view, const QColor& splash, const QColor& highlight)
    : QObject(view)
    , m_view(view)
    , m_splash(splash)
    , m_highlight(highlight)
    , m_spread(kSplashMs)
    , m_fade(kSplashMs) {
    // The filter object is a child of the view, so it goes with it and needs no removal.
    view->installEventFilter(this);
    // Presses stop here, so a tappable view inside another is tapped alone.
    view->setAttribute(Qt::WA_NoMousePropagation);
    view->setCursor(Qt::PointingHandCursor);
    // A finished fade means invisible ink, so nothing is painted before the first press.
    m_fade.setValue(1.0);
    const auto repaint = [this] {
        if (m_view) {
            m_view->update();
        }
    };
    connect(&m_spread, &AnimationController::valueChanged, this, repaint);
    connect(&m_fade, &AnimationController::valueChanged, this, repaint);
}

bool InkResponse::eventFilter(QObject* watched, QEvent* event) {
    if (watched != m_view) {
        return QObject::eventFilter(watched, event);
    }
    switch (event->type()) {
        case QEvent::MouseButtonPress:
        // Qt sends a double click in place of the second press, so without this case the second of
        // two quick taps would be lost.
        case QEvent::MouseButtonDblClick: {
            auto* mouse = static_cast<QMouseEvent*>(event);
            if (mouse->button() == Qt::LeftButton && m_view->isEnabled()) {
                press(mouse->position());
            }
            break;
        }
        case QEvent::MouseButtonRelease: {
            auto* mouse = static_cast<QMouseEvent*>(event);
            // Only a release that follows an accepted press counts; one after a press on a
            // disabled view is ignored.
            if (mouse->button() == Qt::LeftButton && m_pressed) {
                release(m_view->rect().contains(mouse->position().toPoint()));
            }
            break;
        }
        // A view hidden while held may never see the release, so the press ends here without a
        // tap.
        case QEvent::Hide:
            if (m_pressed) {
                release(false);
            }
            break;
        default:
            break;
    }
    // The event is passed on, so the view still handles its own presses and releases.
    return QObject::eventFilter(watched, event);
}

void InkResponse::press(const QPointF& at) {
    m_pressed = true;
    m_origin = at;
    m_fade.setValue(0.0);
    m_spread.setValue(0.0);
    m_spread.forward();
}

void InkResponse::release(bool inside) {
    m_pressed = false;
    // The fade starts even if the splash is still spreading, so a quick tap shows both at once.
    m_fade.forward();
    if (inside) {
        // From the event loop: a tap may close what holds the view, which must
        // not happen while the view still handles the release.
        QMetaObject::invokeMethod(this, &InkResponse::tapped, Qt::QueuedConnection);
    }
}

void InkResponse::paint(QPainter& painter, const QPainterPath& clip) const {
    if (!m_view) {
        return;
    }
    const double visible = 1.0 - m_fade.value();
    if (visible <= 0) {
        return;
    }
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    // Intersecting keeps any clip the view has already set on the painter.
    painter.setClipPath(clip, Qt::IntersectClip);
    painter.setOpacity(painter.opacity() * visible);
    painter.fillPath(clip, m_highlight);
    const QRectF area = m_view->rect();
    // The distance to the farthest corner lets the full splash cover the view from any point
    // inside it: in a 100 by 40 view pressed at (20, 10) it is about 85.4, so halfway through the
    // radius is about 42.7.
    const qreal reach =
        std::max({std::hypot(m_origin.x() - area.left(), m_origin.y() - area.top()),
                  std::hypot(m_origin.x() - area.right(), m_origin.y() - area.top()),
                  std::hypot(m_origin.x() - area.left(), m_origin.y() - area.bottom()),
                  std::hypot(m_origin.x() - area.right(), m_origin.y() - area.bottom())});
    const qreal radius = reach * m_spread.value();
    painter.setPen(Qt::NoPen);
    painter.setBrush(m_splash);
    painter.drawEllipse(m_origin, radius, radius);
    painter.restore();
}
