/*
 * Builds the top-level window hidden, with a root widget that fills it, and controls when it may
 * appear. m_firstFrameShown is the gate: showOnFirstFrame() sets it once, and bringToFront() does
 * nothing until then. Close and native events pass through here so that closed() can be emitted
 * and the platform code can react.
 */
#include "runner/host_window.h"

#include <QCloseEvent>
#include <QVBoxLayout>

#include "runner/platform/native_desktop.h"
#include "runner/window_restore.h"

HostWindow::HostWindow(QWidget* parent) : QWidget(parent), m_root(new QWidget(this)) {
    setWindowTitle(QStringLiteral("Velkora"));
    setObjectName(QStringLiteral("velkoraHostWindow"));
    m_root->setObjectName(QStringLiteral("velkoraAppRoot"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(m_root);
    setGeometry(QRect(kOrigin, kSize));
    // The native window exists from here on (hidden), so its title bar can follow the theme.
    winId();
    NativeDesktop::applySystemTheme(this);
}

void HostWindow::showOnFirstFrame() {
    if (m_firstFrameShown) {
        return;
    }
    m_firstFrameShown = true;
    showNormal();
}

void HostWindow::bringToFront() {
    if (!m_firstFrameShown) {
        return;
    }
    switch (windowRestoreFor(windowState())) {
        case WindowRestore::Restore:
            // Clearing only the minimised bit keeps a maximised flag, so such a window comes back
            // maximised.
            setWindowState(windowState() & ~Qt::WindowMinimized);
            show();
            break;
        case WindowRestore::ShowMaximized:
            showMaximized();
            break;
        case WindowRestore::ShowNormal:
            showNormal();
            break;
    }
    NativeDesktop::bringToForeground(this);
}

void HostWindow::closeEvent(QCloseEvent* event) {
    // The base class runs first because closed() depends on whether the event is still accepted
    // afterwards.
    QWidget::closeEvent(event);
    if (event->isAccepted()) {
        Q_EMIT closed();
    }
}

bool HostWindow::nativeEvent(const QByteArray& eventType, void* message, qintptr* result) {
    // The observer returns nothing, so Qt still handles every message.
    NativeDesktop::observeNativeEvent(this, eventType, message);
    return QWidget::nativeEvent(eventType, message, result);
}
