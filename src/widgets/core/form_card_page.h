#pragma once

#include <QWidget>

class AppFormCard;
class DepthBackground;
class QScrollArea;

// The page of the sign-in and registration screens: the moving page
// background and, centred on it and scrollable when the window is too low,
// a form card as wide as getSuitableWidth of the window, rising into place
// while it grows and fades in.
class FormCardPage : public QWidget {
    Q_OBJECT

public:
    static constexpr int kRevealMs = 520;
    static constexpr qreal kRevealDistance = 24;
    static constexpr qreal kRevealScale = 0.94;
    static constexpr int kCardMargin = 24;

    // `content` goes inside the card with a margin of 24; `verticalSpace` is
    // kept clear above and below the card.
    explicit FormCardPage(QWidget* content, int verticalSpace = 0, QWidget* parent = nullptr);

    AppFormCard* card() const { return m_card; }
    DepthBackground* background() const { return m_background; }
    QScrollArea* scrollArea() const { return m_scroll; }

    // The card follows the window, so the page asks for little of its own.
    QSize sizeHint() const override { return QSize(360, 480); }
    QSize minimumSizeHint() const override { return QSize(0, 0); }

private:
    DepthBackground* m_background;
    QScrollArea* m_scroll;
    AppFormCard* m_card;
};
