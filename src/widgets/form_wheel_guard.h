#pragma once

#include <QObject>

class QWidget;

// Scrolling a form must not change it: drop-downs, number, date and time
// fields and sliders take the mouse wheel only while they have the focus (a
// click or the keyboard gives it, the wheel does not); otherwise the wheel
// goes on to what scrolls around them. Installed once on the application, it
// covers every such control, also those made later.
class FormWheelGuard : public QObject {
    Q_OBJECT

public:
    // Installs the guard on the application (once; later calls do nothing).
    static void install();
    // Whether the guard decides where the wheel over `widget` goes.
    static bool isGuarded(const QObject* widget);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    using QObject::QObject;
};
