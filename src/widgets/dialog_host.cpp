/*
 * Keeps one window's dialogs as a stack of guarded pointers. show parents a dialog to the window,
 * sizes and raises it; open wraps show in a coroutine that waits on a DialogResult. When a dialog
 * is dismissed or destroyed, the keyboard goes to the highest one still open. A dismissed dialog
 * stays in the list until it is destroyed, so lookups skip it.
 */
#include "widgets/dialog_host.h"

#include "widgets/dialog_result.h"
#include "widgets/overlay_dialog.h"
#include "widgets/snack_bar_host.h"

#include <QCoroSignal>
#include <QEvent>
#include <QWidget>

#include <memory>

DialogHost* DialogHost::find(QWidget* context) {
    if (!context) {
        return nullptr;
    }
    // The host is a direct child of its window, so the object tree is the only registry.
    return context->window()->findChild<DialogHost*>(QString(), Qt::FindDirectChildrenOnly);
}

DialogHost* DialogHost::of(QWidget* context) {
    if (!context) {
        return nullptr;
    }
    if (DialogHost* existing = find(context)) {
        return existing;
    }
    return new DialogHost(context->window());
}

DialogHost::DialogHost(QWidget* window) : QObject(window), m_window(window) {
    window->installEventFilter(this);
}

void DialogHost::show(OverlayDialog* dialog) {
    if (!m_window) {
        // Ownership was already taken, so a dialog that cannot be shown is deleted here.
        delete dialog;
        return;
    }
    m_dialogs.removeAll(nullptr);
    m_dialogs.append(dialog);
    dialog->setParent(m_window);
    dialog->setGeometry(m_window->rect());
    dialog->show();
    dialog->raise();
    dialog->setFocus(Qt::OtherFocusReason);
    connect(dialog, &OverlayDialog::dismissed, this, &DialogHost::focusTopDialog);
    // A dialog destroyed unclosed is let go of from the event loop, once its
    // pointer in the stack reads null.
    connect(dialog, &QObject::destroyed, this, [this] {
        QMetaObject::invokeMethod(this, &DialogHost::focusTopDialog, Qt::QueuedConnection);
    });
    // Raising the dialog put it above the message bar, so the bar is raised again.
    if (SnackBarHost* bars = SnackBarHost::find(m_window)) {
        bars->raiseBar();
    }
}

QCoro::Task<QVariant> DialogHost::open(QWidget* context, OverlayDialog* dialog) {
    DialogHost* host = of(context);
    if (!host) {
        delete dialog;
        co_return QVariant();
    }
    auto sink = std::make_unique<DialogResult>();
    // Connected before show, so a dialog dismissed while being shown still gives its result.
    connect(dialog, &OverlayDialog::dismissed, sink.get(), &DialogResult::deliver);
    // Destroyed unclosed: no result (a closed dialog gave its own already).
    connect(dialog, &QObject::destroyed, sink.get(),
            [result = sink.get()] { result->deliver(QVariant()); });
    host->show(dialog);
    // The sink lives in the coroutine's frame, and its signal is queued, so a result delivered
    // during show arrives after this wait has begun.
    const QVariant result = co_await qCoro(sink.get(), &DialogResult::delivered);
    co_return result;
}

void DialogHost::focusTopDialog() {
    // The dialog below takes the keyboard back.
    m_dialogs.removeAll(nullptr);
    for (auto it = m_dialogs.rbegin(); it != m_dialogs.rend(); ++it) {
        if (*it && !(*it)->isDismissed()) {
            (*it)->setFocus(Qt::OtherFocusReason);
            break;
        }
    }
}

QList<OverlayDialog*> DialogHost::dialogs() const {
    QList<OverlayDialog*> open;
    for (const QPointer<OverlayDialog>& dialog : m_dialogs) {
        if (dialog && !dialog->isDismissed()) {
            open.append(dialog);
        }
    }
    return open;
}

OverlayDialog* DialogHost::top() const {
    const QList<OverlayDialog*> open = dialogs();
    return open.isEmpty() ? nullptr : open.back();
}

bool DialogHost::eventFilter(QObject* watched, QEvent* event) {
    if (watched == m_window && event->type() == QEvent::Resize) {
        for (const QPointer<OverlayDialog>& dialog : m_dialogs) {
            if (dialog) {
                dialog->setGeometry(m_window->rect());
            }
        }
    }
    // The resize is only observed: the base class returns false and the window still handles it.
    return QObject::eventFilter(watched, event);
}
