/*
 * Turns an icon font glyph into a vector path centred in a box, then fills or strokes that path.
 * Both entry points share the path builder and leave the painter's state as they found it.
 */
#include "widgets/icon_glyph_painter.h"

#include "config/app_icons.h"
#include "widgets/app_fonts.h"

#include <QFontMetricsF>
#include <QPainter>
#include <QPainterPath>

#include <algorithm>

namespace {

// The glyph's outline, its em square centred in `box`.
QPainterPath glyphPath(const QRectF& box, char32_t glyph) {
    QPainterPath path;
    const qreal size = std::min(box.width(), box.height());
    // A box without area yields an empty path, which both callers take as nothing to draw.
    if (size <= 0) {
        return path;
    }
    const QFont font = AppFonts::iconFont(size);
    const QFontMetricsF metrics(font);
    const QString text = AppIcons::text(glyph);
    const qreal advance = metrics.horizontalAdvance(text);
    // Text is placed by its baseline, so it sits below the centre: with ascent 20 and descent 4 it
    // is 8 lower, and the glyph's line spans 12 either side of the centre.
    const QPointF baseline(box.center().x() - advance / 2,
                           box.center().y() + (metrics.ascent() - metrics.descent()) / 2);
    path.addText(baseline, font, text);
    return path;
}

}  // namespace

void IconGlyphPainter::paint(QPainter& painter, const QRectF& box, char32_t glyph,
                             const QBrush& brush) {
    const QPainterPath path = glyphPath(box, glyph);
    if (path.isEmpty()) {
        return;
    }
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.fillPath(path, brush);
    painter.restore();
}

void IconGlyphPainter::stroke(QPainter& painter, const QRectF& box, char32_t glyph,
                              const QPen& pen) {
    const QPainterPath path = glyphPath(box, glyph);
    if (path.isEmpty()) {
        return;
    }
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.strokePath(path, pen);
    painter.restore();
}
