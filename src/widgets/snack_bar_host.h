#pragma once

#include "widgets/snack_bar.h"

#include <QList>
#include <QObject>
#include <QPointer>
#include <QRect>

#include <deque>
#include <optional>

class QVariantAnimation;
class QWidget;

// The message bars of one window: one bar at a time, floating at the bottom
// above everything else in the window (dialogs included); at the top instead
// when the bottom would cover the dialog shown or the field being worked
// with, and the top is clear of it. A bar stays for
// its display time or until it is closed; bars asked for meanwhile wait in
// order behind it, unless one replaces the bar shown.
//
// Display times run on the animation clock (not stretched by the motion
// time scale), so tests move them with a manual animation driver.
class SnackBarHost : public QObject {
    Q_OBJECT

public:
    static constexpr int kWideWindow = 800;
    static constexpr int kWideBarWidth = 350;
    static constexpr int kEnterMs = 250;
    static constexpr int kExitMs = 200;

    // The host of `context`'s window, made on first use; none without a
    // context.
    static SnackBarHost* of(QWidget* context);
    // The host if the window has one already.
    static SnackBarHost* find(QWidget* context);

    // Shows the bar after the ones already shown or waiting.
    void enqueue(SnackBar::Request request);
    // Hides the bar shown and shows this one at once; waiting bars keep
    // their places behind it.
    void replaceCurrent(SnackBar::Request request);
    // Hides the bar shown; the next waiting one follows.
    void hideCurrent();

    SnackBar* current() const { return m_current; }
    QList<SnackBar::Request> waiting() const;
    QWidget* window() const { return m_window; }

    // Keeps the bar above layers added to the window after it.
    void raiseBar();
    // Where the bar sits in a window of this size.
    static QRect barGeometry(const SnackBar& bar, const QSize& window);
    // The same, moved clear of `keepClear` when the window has room for that.
    static QRect barGeometry(const SnackBar& bar, const QSize& window,
                             const std::optional<QRect>& keepClear);

Q_SIGNALS:
    void currentChanged(SnackBar* bar);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    explicit SnackBarHost(QWidget* window);

    void present(SnackBar::Request request);
    void showNext();
    void retire(SnackBar* bar);
    void place();
    std::optional<QRect> workArea() const;

    QPointer<QWidget> m_window;
    QPointer<SnackBar> m_current;
    QPointer<QVariantAnimation> m_hold;
    std::deque<SnackBar::Request> m_waiting;
};
