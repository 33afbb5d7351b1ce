/*
 * Filters the events of the whole application, narrowing the focus policy of guarded controls when
 * they are polished and holding wheel events back from those without focus.
 */
#include "widgets/form_wheel_guard.h"

#include <QAbstractSlider>
#include <QAbstractSpinBox>
#include <QApplication>
#include <QComboBox>
#include <QEvent>
#include <QPointer>
#include <QScrollBar>

void FormWheelGuard::install() {
    // The application owns the guard, and the QPointer turns null when it is deleted, so a later
    // application object can get a new one.
    static QPointer<FormWheelGuard> installed;
    if (installed || !qApp) {
        return;
    }
    installed = new FormWheelGuard(qApp);
    qApp->installEventFilter(installed);
}

bool FormWheelGuard::isGuarded(const QObject* widget) {
    // A scroll bar is a QAbstractSlider too and has to be left out, or it would ignore the wheel
    // while unfocused.
    return qobject_cast<const QComboBox*>(widget) ||
           qobject_cast<const QAbstractSpinBox*>(widget) ||
           (qobject_cast<const QAbstractSlider*>(widget) &&
            !qobject_cast<const QScrollBar*>(widget));
}

bool FormWheelGuard::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::Polish && isGuarded(watched)) {
        // A wheel that passes over the control must not give it the focus.
        auto* widget = static_cast<QWidget*>(watched);
        // StrongFocus keeps Tab and click but not the wheel; stricter policies such as NoFocus
        // stay as they are.
        if (widget->focusPolicy() == Qt::WheelFocus) {
            widget->setFocusPolicy(Qt::StrongFocus);
        }
    } else if (event->type() == QEvent::Wheel && isGuarded(watched) &&
               !static_cast<QWidget*>(watched)->hasFocus()) {
        // Ignored, the wheel goes on to the parents (the scroll area).
        event->ignore();
        return true;
    }
    return QObject::eventFilter(watched, event);
}
