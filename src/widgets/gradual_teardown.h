#pragma once

#include <QList>
#include <QObject>
#include <QPointer>
#include <QRect>

#include <functional>

class QLayout;
class QWidget;
class StagedBuild;

// Lets a screen with a large widget tree go a little per turn of the event
// loop once it is out of view: deleting thousands of widgets in one turn
// holds the window for a quarter of a second. A screen consents by making
// one of these as its own child; any other screen is deleted on the next
// turn, whole.
//
// A left screen is not hidden: hiding walks every shown widget inside it
// (events, accessibility, the repaint manager's lists), a quarter of the
// switching turn for a large screen. It goes past its parent's edge instead,
// where nothing of it is painted or takes the pointer; the keyboard focus
// leaves it, and should anything give the focus to a widget inside it, it is
// hidden then and Qt moves the focus on.
//
// `retire` is called once, right after the screen is out of view for good. It
// stops the screen's work for good (no load it still waits for may change a
// widget, no build step, timer or reaction to a change may run) and hands
// over widgets inside the screen that the screen will never reach again, in
// the order they may go. They are deleted a bounded number of widgets per
// turn, the screen itself after them. Whatever deletes the screen earlier
// (its parent going at sign-out) ends the teardown with it.
class GradualTeardown : public QObject {
    Q_OBJECT

public:
    using Retire = std::function<QList<QWidget*>()>;
    // Widgets deleted per turn at most, unless a single piece holds more:
    // about 15 ms. Every picture the window takes meanwhile (the next screen
    // fading in) walks what is left, so fewer, larger turns do better.
    static constexpr int kWidgetsPerTurn = 1000;

    GradualTeardown(QWidget* screen, Retire retire);

    // Turns of at most `widgets` widgets (tests with small screens).
    void setWidgetsPerTurn(int widgets) { m_widgetsPerTurn = widgets; }

    // Puts `screen` out of view and deletes it: in pieces over several turns
    // where it consents, else on the next turn.
    static void dispose(QWidget* screen);
    // `place` moved wholly past its parent's left edge, shadows included.
    static QRect outOfView(const QRect& place);
    // The widgets `layout` holds itself, in its order: a list's rows as the
    // pieces a screen hands over.
    static QList<QWidget*> widgetsIn(const QLayout* layout);

Q_SIGNALS:
    // A turn deleted `widgets` widgets.
    void turnDone(int widgets);

private:
    void start();
    void next();

    QWidget* m_screen;
    Retire m_retire;
    QList<QPointer<QWidget>> m_pieces;
    qsizetype m_nextPiece = 0;
    int m_widgetsPerTurn = kWidgetsPerTurn;
    StagedBuild* m_turns;
    bool m_started = false;
};
