#pragma once

#include "config/box_decoration.h"

#include <QRectF>

class QPainter;

// Paints a box decoration: shadows (from the shadow cache), the fill or
// gradient, and the border drawn inside the box's edge.
class BoxDecorationPainter {
public:
    static void paint(QPainter& painter, const QRectF& box, const BoxDecoration& decoration);
    // Only the fill and the border, for boxes whose shadows are drawn apart.
    static void paintBody(QPainter& painter, const QRectF& box, const BoxDecoration& decoration);
};
