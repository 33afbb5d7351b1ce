#include "widgets/busy_guard.h"

#include "widgets/animations/press_scale.h"
#include "widgets/dialog_host.h"
#include "widgets/overlay_dialog.h"
#include "widgets/snack_bar_host.h"
#include "widgets/snack_bars.h"
#include "widgets/with_click.h"

#include <QAbstractButton>
#include <QTimer>

BusyGuard* BusyGuard::attach(QAbstractButton* button, ButtonAction action) {
    return new BusyGuard(button, std::move(action));
}

BusyGuard* BusyGuard::of(const QAbstractButton* button) {
    return button ? button->findChild<BusyGuard*>(QString(), Qt::FindDirectChildrenOnly) : nullptr;
}

BusyGuard::BusyGuard(QAbstractButton* button, ButtonAction action)
    : QObject(button)
    , m_button(button)
    , m_press(PressScale::attach(button, kPressScale))
    , m_action(std::move(action)) {
    connect(button, &QAbstractButton::clicked, this, &BusyGuard::tap);
    refresh();
}

QString BusyGuard::startedNotice() {
    return QStringLiteral("İşlem başlatıldı...");
}

void BusyGuard::setAction(ButtonAction action) {
    m_action = std::move(action);
    refresh();
}

void BusyGuard::tap() {
    if (!hasHandler()) {
        return;
    }
    withClick([this] { runAction(); })();
}

void BusyGuard::runAction() {
    if (!m_action.isRunning()) {
        // A plain call may close the screen: nothing of this guard is used after it.
        const ButtonAction::Plain plain = m_action.plain();
        plain();
        return;
    }
    setBusy(true);
    m_spoke = false;
    disconnect(m_barWatch);
    if (SnackBarHost* bars = SnackBarHost::of(m_button)) {
        m_barWatch = connect(bars, &SnackBarHost::currentChanged, this, [this](SnackBar* bar) {
            if (bar) {
                m_spoke = true;
            }
        });
    }
    const QList<OverlayDialog*> before = openDialogs();
    const QPointer<BusyGuard> guard(this);
    // The action is copied into the task, so it outlives this guard.
    runGuarded(guard, m_action.running());
    if (guard) {
        guard->announceOnceAnswered(before);
    }
}

QList<OverlayDialog*> BusyGuard::openDialogs() const {
    DialogHost* host = DialogHost::find(m_button);
    return host ? host->dialogs() : QList<OverlayDialog*>();
}

void BusyGuard::announceOnceAnswered(const QList<OverlayDialog*>& before) {
    if (!m_busy || m_spoke || !m_button) {
        // Done already, or the action said what happens itself.
        disconnect(m_barWatch);
        return;
    }
    for (OverlayDialog* dialog : openDialogs()) {
        if (!before.contains(dialog)) {
            // The action asks first: the work starts with the answer. The
            // answer reaches the action through queued hops: look again once
            // they are through.
            connect(
                dialog, &OverlayDialog::dismissed, this,
                [this, before] {
                    QTimer::singleShot(0, this, [this, before] {
                        QTimer::singleShot(0, this,
                                           [this, before] { announceOnceAnswered(before); });
                    });
                },
                Qt::SingleShotConnection);
            return;
        }
    }
    disconnect(m_barWatch);
    showCustomSnackBar(m_button, startedNotice());
}

QCoro::Task<> BusyGuard::runGuarded(QPointer<BusyGuard> guard, ButtonAction::Running action) {
    try {
        co_await action();
    } catch (...) {
        // The action reports its own failures; the guard only frees the button.
    }
    if (guard) {
        guard->setBusy(false);
    }
}

void BusyGuard::setBusy(bool busy) {
    if (busy == m_busy) {
        return;
    }
    m_busy = busy;
    if (!busy) {
        disconnect(m_barWatch);
    }
    refresh();
    Q_EMIT busyChanged(busy);
}

void BusyGuard::refresh() {
    if (!m_button) {
        return;
    }
    if (!hasHandler() && m_button->hasFocus()) {
        // Disabling the focused button would hand the focus to the next
        // widget, and a scroll area would scroll to show it.
        m_button->clearFocus();
        m_lostFocus = true;
    }
    m_button->setEnabled(hasHandler());
    if (hasHandler() && m_lostFocus) {
        m_lostFocus = false;
        if (m_button->isVisible() && !m_button->window()->focusWidget()) {
            m_button->setFocus(Qt::OtherFocusReason);
        }
    }
    m_press->setActive(hasHandler());
}
