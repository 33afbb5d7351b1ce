#pragma once

#include <QCoroTask>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QVariant>

class OverlayDialog;
class QWidget;

// The dialogs of one window, stacked in the order they were shown, each
// covering the whole window; the window's message bars stay above them.
// `open` waits for a dialog's result without a nested event loop.
class DialogHost : public QObject {
    Q_OBJECT

public:
    // The host of `context`'s window, made on first use; none without a
    // context.
    static DialogHost* of(QWidget* context);
    // The host if the window has one already.
    static DialogHost* find(QWidget* context);

    // Shows `dialog` above everything in the window (taking ownership).
    void show(OverlayDialog* dialog);
    // Shows `dialog` in `context`'s window and resolves with its result once
    // it closes (none when it was destroyed unclosed, or without a context).
    static QCoro::Task<QVariant> open(QWidget* context, OverlayDialog* dialog);

    QList<OverlayDialog*> dialogs() const;
    OverlayDialog* top() const;
    QWidget* window() const { return m_window; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    explicit DialogHost(QWidget* window);
    void focusTopDialog();

    QPointer<QWidget> m_window;
    QList<QPointer<OverlayDialog>> m_dialogs;
};
