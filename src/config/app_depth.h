#pragma once

#include "config/box_decoration.h"
#include "config/box_shadow.h"

#include <QColor>

#include <optional>

// Depth: layered shadows per level, raised surfaces and coloured glows.
// Levels in use: 0 none, 1 resting card, 2 bars and menus, 3 hovered tiles.
class AppDepth {
public:
    static BoxShadows shadows(int level, std::optional<QColor> accent = std::nullopt,
                              std::optional<bool> dark = std::nullopt);

    static BoxDecoration surface(int level, qreal radius,
                                 std::optional<QColor> accent = std::nullopt,
                                 qreal borderWidth = 1.0,
                                 std::optional<QColor> color = std::nullopt);

    static BoxShadows glow(const QColor& color, qreal intensity);
};
