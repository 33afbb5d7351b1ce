/*
 * Runs the message bars of a window: one bar is current, the others wait as requests in a queue. A
 * request becomes a widget only in present(), which places it, reveals it and starts a hold
 * animation for its display time. When the hold ends or the close icon is used, hideCurrent()
 * retires the bar and presents the next request. A retired bar stops being current at once and
 * fades out by itself, so it can still be seen while its successor comes in. Resizing the window
 * places the current bar again.
 */
#include "widgets/snack_bar_host.h"

#include "widgets/animations/animation_controller.h"
#include "widgets/animations/depth_effect.h"
#include "widgets/animations/reveal_in.h"
#include "widgets/dialog_host.h"
#include "widgets/overlay_dialog.h"

#include <QEvent>
#include <QVariantAnimation>
#include <QWidget>

SnackBarHost* SnackBarHost::find(QWidget* context) {
    if (!context) {
        return nullptr;
    }
    return context->window()->findChild<SnackBarHost*>(QString(), Qt::FindDirectChildrenOnly);
}

SnackBarHost* SnackBarHost::of(QWidget* context) {
    if (!context) {
        return nullptr;
    }
    if (SnackBarHost* existing = find(context)) {
        return existing;
    }
    // Parented to the window itself, which is what lets find() meet it among the window's direct
    // children next time.
    return new SnackBarHost(context->window());
}

SnackBarHost::SnackBarHost(QWidget* window) : QObject(window), m_window(window) {
    window->installEventFilter(this);
}

QList<SnackBar::Request> SnackBarHost::waiting() const {
    return QList<SnackBar::Request>(m_waiting.begin(), m_waiting.end());
}

void SnackBarHost::enqueue(SnackBar::Request request) {
    if (m_current) {
        m_waiting.push_back(std::move(request));
        return;
    }
    present(std::move(request));
}

void SnackBarHost::replaceCurrent(SnackBar::Request request) {
    if (m_current) {
        retire(m_current);
    }
    // present() emits currentChanged once, for the new bar, so listeners see no null in between.
    present(std::move(request));
}

void SnackBarHost::hideCurrent() {
    if (!m_current) {
        return;
    }
    retire(m_current);
    m_current = nullptr;
    showNext();
    // present() has already announced the next bar if there was one; null is sent only when
    // nothing followed.
    if (!m_current) {
        Q_EMIT currentChanged(nullptr);
    }
}

void SnackBarHost::showNext() {
    if (m_waiting.empty()) {
        return;
    }
    SnackBar::Request next = std::move(m_waiting.front());
    m_waiting.pop_front();
    present(std::move(next));
}

void SnackBarHost::present(SnackBar::Request request) {
    if (!m_window) {
        return;
    }
    auto* bar = new SnackBar(std::move(request), m_window);
    m_current = bar;
    connect(bar, &SnackBar::closeRequested, this, [this, bar] {
        // A bar that is fading out no longer matches, so a late signal from it can't hide its
        // successor.
        if (m_current == bar) {
            hideCurrent();
        }
    });
    place();
    RevealIn::attach(bar, RevealOptions{0, kEnterMs, RevealFrom::Up, 8, 1.0});
    bar->show();
    bar->raise();

    if (m_hold) {
        m_hold->stop();
    }
    // Serves as a timer: its values go unused and its end hides the bar. Stopping it early emits
    // no finished signal, so the hold of a bar that was closed or replaced does not fire.
    auto* hold = new QVariantAnimation(this);
    hold->setStartValue(0.0);
    hold->setEndValue(1.0);
    hold->setDuration(bar->displayMs());
    connect(hold, &QAbstractAnimation::finished, this, [this, bar] {
        if (m_current == bar) {
            hideCurrent();
        }
    });
    m_hold = hold;
    hold->start(QAbstractAnimation::DeleteWhenStopped);
    Q_EMIT currentChanged(bar);
}

void SnackBarHost::retire(SnackBar* bar) {
    if (m_hold) {
        m_hold->stop();
    }
    if (m_current == bar) {
        m_current = nullptr;
    }
    // Clicks go through the fading bar to what lies under it.
    bar->setAttribute(Qt::WA_TransparentForMouseEvents);
    // The bar fades out on its own; the host is done with it.
    auto* fade = new AnimationController(kExitMs, bar);
    QPointer<SnackBar> guard(bar);
    connect(fade, &AnimationController::valueChanged, bar, [guard](double t) {
        if (guard) {
            DepthEffect::of(guard)->setFrame(DepthEffect::Channel::Switch,
                                             MotionFrame{1, QPointF(), 1 - t});
        }
    });
    connect(fade, &AnimationController::completed, bar, [guard] {
        if (guard) {
            guard->hide();
            guard->deleteLater();
        }
    });
    fade->forward();
}

void SnackBarHost::raiseBar() {
    if (m_current) {
        place();  // clear of the dialog just shown
        m_current->raise();
    }
}

// A standard bar in a window more than 800 wide is at most 350 wide and centred: at 1000, a bar of
// 350 starts at x = (1000 - 350) / 2 = 325. At exactly 800, and for a short bar, it fills the
// width between its margins. The height comes last because it depends on the final width.
QRect SnackBarHost::barGeometry(const SnackBar& bar, const QSize& window) {
    const QMargins margins = bar.outerMargins();
    int width = window.width() - margins.left() - margins.right();
    if (bar.kind() == SnackBar::Kind::Standard && window.width() > kWideWindow) {
        width = std::min(width, kWideBarWidth);
    }
    width = std::max(width, 1);
    const int height = bar.heightForWidth(width);
    const int x = bar.kind() == SnackBar::Kind::Standard && window.width() > kWideWindow
                      ? (window.width() - width) / 2
                      : margins.left();
    return QRect(x, window.height() - margins.bottom() - height, width, height);
}

QRect SnackBarHost::barGeometry(const SnackBar& bar, const QSize& window,
                                const std::optional<QRect>& keepClear) {
    QRect placed = barGeometry(bar, window);
    if (!keepClear || !placed.intersects(*keepClear)) {
        return placed;
    }
    // The top of the window when the bar fits there clear of the area.
    const int top = bar.outerMargins().bottom();
    // With a gap of 16 and a bar 60 high, the area has to start at y = 76 or lower; otherwise the
    // bar stays at the bottom, over the area.
    if (keepClear->top() - top >= placed.height()) {
        placed.moveTop(top);
    }
    return placed;
}

std::optional<QRect> SnackBarHost::workArea() const {
    // The dialog on top, else the field or button being worked with.
    if (DialogHost* dialogs = DialogHost::find(m_window)) {
        if (OverlayDialog* dialog = dialogs->top()) {
            if (QWidget* panel = dialog->panel()) {
                return QRect(panel->mapTo(m_window, QPoint(0, 0)), panel->size());
            }
        }
    }
    // Focus inside the bar doesn't count as work, or the bar would try to move clear of itself.
    QWidget* focus = m_window->focusWidget();
    if (focus && focus != m_current && focus->isVisible() && m_window->isAncestorOf(focus) &&
        !(m_current && m_current->isAncestorOf(focus))) {
        return QRect(focus->mapTo(m_window, QPoint(0, 0)), focus->size());
    }
    return std::nullopt;
}

void SnackBarHost::place() {
    if (m_current && m_window) {
        m_current->setGeometry(barGeometry(*m_current, m_window->size(), workArea()));
    }
}

bool SnackBarHost::eventFilter(QObject* watched, QEvent* event) {
    if (watched == m_window && event->type() == QEvent::Resize) {
        place();
    }
    return QObject::eventFilter(watched, event);
}
