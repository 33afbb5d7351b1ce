#pragma once

#include <QObject>
#include <QPointer>

#include <functional>

class QWidget;

// Calls back once, after `view` has drawn for the first time. A view in a
// window not shown yet is drawn into a picture at the next turn of the event
// loop, so a program that shows its window only after the first frame still
// gets the call.
class FirstFrameWatcher : public QObject {
    Q_OBJECT

public:
    static void attach(QWidget* view, std::function<void()> drawn);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    FirstFrameWatcher(QWidget* view, std::function<void()> drawn);
    void drawOffscreen();
    void fire();

    QPointer<QWidget> m_view;
    std::function<void()> m_drawn;
    bool m_fired = false;
};
