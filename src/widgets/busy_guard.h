#pragma once

#include "widgets/button_action.h"

#include <QList>
#include <QObject>
#include <QPointer>

class OverlayDialog;
class PressScale;
class QAbstractButton;

// Keeps a button from starting its work twice. Attached to the button, it
// owns the button's action and whether the button can be pressed: without
// an action, or while work it started is still running, the button is
// disabled. A tap plays the click sound and runs the action; a running
// action keeps the button busy until it ends, with a value or with an error,
// which the action reports itself; it shows the "started" notice once the
// action runs on, after the answer to a question the action asked first, and
// not when the action showed a message of its own meanwhile. The focus leaves
// the busy button without moving to another widget. A button that is
// gone by then is left alone. The button shrinks while pressed, only when it
// can be pressed.
class BusyGuard : public QObject {
    Q_OBJECT

public:
    static constexpr qreal kPressScale = 0.97;

    // Lives as long as `button`.
    static BusyGuard* attach(QAbstractButton* button, ButtonAction action = {});
    static BusyGuard* of(const QAbstractButton* button);

    void setAction(ButtonAction action);
    const ButtonAction& action() const { return m_action; }

    bool isBusy() const { return m_busy; }
    PressScale* pressScale() const { return m_press; }
    // Whether a tap does anything now.
    bool hasHandler() const { return !m_action.isEmpty() && !m_busy; }

    // What a tap does (the click sound, then the action); nothing while
    // busy, also for a tap that arrives before the button shows it.
    void tap();

    static QString startedNotice();

Q_SIGNALS:
    void busyChanged(bool busy);

private:
    BusyGuard(QAbstractButton* button, ButtonAction action);

    void runAction();
    QList<OverlayDialog*> openDialogs() const;
    void announceOnceAnswered(const QList<OverlayDialog*>& before);
    void setBusy(bool busy);
    void refresh();
    static QCoro::Task<> runGuarded(QPointer<BusyGuard> guard, ButtonAction::Running action);

    QPointer<QAbstractButton> m_button;
    PressScale* m_press;
    ButtonAction m_action;
    bool m_busy = false;
    bool m_spoke = false;      // a message was shown since the action started
    bool m_lostFocus = false;  // the focus was taken from the button as it got busy
    QMetaObject::Connection m_barWatch;
};
