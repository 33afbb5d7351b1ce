#pragma once

#include <QWidget>

// The sign-in card's emblem: a circle with a thin accent border and a radial
// accent glow, the hub symbol in its middle, breathing with a pulsing glow.
// The widget leaves room around the circle for the glow.
class LoginMedallion : public QWidget {
    Q_OBJECT

public:
    static constexpr int kDiameter = 84;
    static constexpr int kIconSize = 40;
    // Room for the glow around the circle; below it, the 24 of space that
    // follows the emblem on the card.
    static constexpr int kGlowRoom = 28;
    static constexpr int kRoomBelow = 24;

    explicit LoginMedallion(QWidget* parent = nullptr);

    QWidget* circle() const { return m_circle; }

private:
    QWidget* m_circle;
};
