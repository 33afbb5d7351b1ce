#pragma once

#include <QBrush>
#include <QPen>
#include <QRectF>

class QPainter;

// Draws one glyph of the icon font centred in a box, filled with a brush
// (a colour or a gradient laid over the box).
class IconGlyphPainter {
public:
    static void paint(QPainter& painter, const QRectF& box, char32_t glyph, const QBrush& brush);
    // The glyph's edge only, drawn with `pen`.
    static void stroke(QPainter& painter, const QRectF& box, char32_t glyph, const QPen& pen);
};
