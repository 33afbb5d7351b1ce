#pragma once

#include "widgets/glyph_button.h"

#include <functional>

class PressScale;

// A small icon button of a card or a bar: the icon at 22 in its colour, at
// least 44 square, a tint of the colour under the mouse and while pressed,
// the click sound, and a shrink to 0.88 while pressed. It has no busy guard.
// Without an action it is disabled.
class AppIconAction : public GlyphButton {
    Q_OBJECT

public:
    static constexpr int kIconSize = 22;
    static constexpr int kMinimumSide = 44;
    static constexpr qreal kPressScale = 0.88;

    AppIconAction(char32_t icon, const QColor& color, std::function<void()> onPressed = {},
                  const QString& tooltip = {}, QWidget* parent = nullptr);
    // In a colour asked for again whenever the theme changes (a token's).
    AppIconAction(char32_t icon, std::function<QColor()> color,
                  std::function<void()> onPressed = {}, const QString& tooltip = {},
                  QWidget* parent = nullptr);

    void setOnPressed(std::function<void()> onPressed);
    bool hasAction() const { return bool(m_handler); }
    PressScale* pressScale() const { return m_press; }

private:
    std::function<void()> m_handler;
    PressScale* m_press;
};
