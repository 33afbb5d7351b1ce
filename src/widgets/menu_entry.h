#pragma once

#include <QColor>
#include <QWidgetAction>

#include <optional>

class QMenu;

// A menu entry with an icon glyph and a label, both in a colour of their own
// (a warning or a destructive entry) or in the theme's text colour. The
// entry is a row of the menu's own style: tinted while under the mouse or
// focused, chosen by a click or by Return, Enter or Space, after which the
// menu closes.
class MenuEntry : public QWidgetAction {
    Q_OBJECT

public:
    static constexpr int kGlyphSize = 20;

    MenuEntry(char32_t glyph, const QString& label, std::optional<QColor> color, QMenu* menu);

    char32_t glyph() const { return m_glyph; }
    std::optional<QColor> color() const { return m_color; }

private:
    char32_t m_glyph;
    std::optional<QColor> m_color;
};
