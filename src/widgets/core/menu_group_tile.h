#pragma once

#include "config/menu_item.h"
#include "widgets/app_expansion_tile.h"

class ThemeController;

// A group of the side menu: an expandable row, collapsed at first, with the
// group's colour icon and title; its arrow takes the cyan accent while the
// group is open. The content (the group's leaves) is given by the caller.
class MenuGroupTile : public AppExpansionTile {
    Q_OBJECT

public:
    static constexpr int kIconSize = 18;
    static constexpr int kTitleSize = 13;

    MenuGroupTile(const MenuItem& item, int leftPadding, QWidget* content,
                  QWidget* parent = nullptr, ThemeController* theme = nullptr);

    const MenuItem& item() const { return m_item; }
    int leftPadding() const { return m_leftPadding; }
    // The arrow's colour for the present state.
    QColor arrowColor() const;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    MenuItem m_item;
    int m_leftPadding;
    ThemeController* m_theme;
};
