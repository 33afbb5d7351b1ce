#pragma once

#include "config/box_shadow.h"

#include <QColor>
#include <QGradientStops>
#include <QPointF>

// How a box is painted: a fill (a colour or a linear gradient), a border,
// rounded corners and the shadows under it. Gradient ends are relative to the
// box (0,0 top-left, 1,1 bottom-right).
struct BoxDecoration {
    enum class Shape { Rectangle, Circle };
    enum class BorderSides { None, All, Bottom };

    QColor color;
    QGradientStops gradient;
    QPointF gradientStart{0, 0};
    QPointF gradientEnd{0, 1};
    QColor borderColor;
    qreal borderWidth = 0;
    BorderSides borderSides = BorderSides::None;
    qreal radius = 0;
    Shape shape = Shape::Rectangle;
    BoxShadows shadows;

    bool hasGradient() const { return !gradient.isEmpty(); }
};
