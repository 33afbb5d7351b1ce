#include "widgets/busy_guard.h"

#include "widgets/animations/press_scale.h"
#include "widgets/snack_bars.h"
#include "widgets/with_click.h"

#include <QAbstractButton>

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
    showCustomSnackBar(m_button, startedNotice());
    // The action is copied into the task, so it outlives this guard.
    runGuarded(QPointer<BusyGuard>(this), m_action.running());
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
    refresh();
    Q_EMIT busyChanged(busy);
}

void BusyGuard::refresh() {
    if (!m_button) {
        return;
    }
    m_button->setEnabled(hasHandler());
    m_press->setActive(hasHandler());
}
