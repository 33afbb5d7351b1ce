#pragma once

#include <QObject>
#include <QPointer>
#include <QSize>

#include <functional>

class QWidget;

// Tells a view the size of the window it sits in, now and whenever the
// window is resized or the view moves to another window. Layout rules that
// depend on the window's width (800 and wider is the wide layout) hang on it.
class WindowSizeWatcher : public QObject {
    Q_OBJECT

public:
    using Callback = std::function<void(QSize)>;

    // Lives as long as `view`; the callback runs at once with the current size.
    static WindowSizeWatcher* attach(QWidget* view, Callback callback);

    QSize windowSize() const;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    WindowSizeWatcher(QWidget* view, Callback callback);

    void rewatch();
    void report();

    QPointer<QWidget> m_view;
    QPointer<QWidget> m_window;
    Callback m_callback;
    QSize m_reported{-1, -1};
};
