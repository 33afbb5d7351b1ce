#pragma once

#include "config/menu_item.h"

#include <QWidget>

class ImplicitTween;
class PressScale;
class ThemeController;

// One leaf of the side menu. Under the pointer an accent bar with a glow
// grows at its left edge, the icon grows to 1.15, the title turns semi-bold
// in the accent and a fading accent wash lies behind it, all over 200 ms;
// it shrinks slightly while pressed. The open screen is not marked.
class MenuTile : public QWidget {
    Q_OBJECT

public:
    static constexpr int kHeight = 48;
    static constexpr int kBarHeight = 40;
    static constexpr int kBarWidth = 3;
    static constexpr int kIconSize = 14;
    static constexpr int kTitleSize = 11;
    static constexpr int kHoverMs = 200;
    static constexpr qreal kHoveredIconScale = 1.15;
    static constexpr qreal kPressedScale = 0.985;

    MenuTile(const MenuItem& item, int leftPadding, QWidget* parent = nullptr,
             ThemeController* theme = nullptr);

    const MenuItem& item() const { return m_item; }
    int leftPadding() const { return m_leftPadding; }
    bool isHovered() const { return m_hovered; }
    // 0 at rest, 1 fully hovered: the bar and the icon (ease-out quint).
    double hoverProgress() const;
    // The same for the accent wash and the title (ease-out cubic).
    double washProgress() const;
    // The accent bar's width and the icon's scale drawn now.
    qreal barWidth() const;
    qreal iconScale() const;
    PressScale* pressScale() const { return m_press; }
    // Takes the hover from where the pointer is now: a scrolled list moves its
    // rows under a pointer that sends no enter or leave.
    void followPointer();

    QSize sizeHint() const override;

Q_SIGNALS:
    void tapped();

protected:
    void paintEvent(QPaintEvent* event) override;
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void hideEvent(QHideEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    void setHovered(bool hovered);

    MenuItem m_item;
    int m_leftPadding;
    bool m_hovered = false;
    bool m_pressedInside = false;
    ImplicitTween* m_hover;  // bar and icon
    ImplicitTween* m_title;  // wash, title weight and colour
    PressScale* m_press;
    ThemeController* m_theme;
};
