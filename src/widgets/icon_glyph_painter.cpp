#include "widgets/icon_glyph_painter.h"

#include "config/app_icons.h"
#include "widgets/app_fonts.h"

#include <QFontMetricsF>
#include <QPainter>
#include <QPainterPath>

#include <algorithm>

void IconGlyphPainter::paint(QPainter& painter, const QRectF& box, char32_t glyph,
                             const QBrush& brush) {
    const qreal size = std::min(box.width(), box.height());
    if (size <= 0) {
        return;
    }
    const QFont font = AppFonts::iconFont(size);
    const QFontMetricsF metrics(font);
    const QString text = AppIcons::text(glyph);
    // The icon font draws each glyph in its em square; centre that square.
    const qreal advance = metrics.horizontalAdvance(text);
    const QPointF baseline(box.center().x() - advance / 2,
                           box.center().y() + (metrics.ascent() - metrics.descent()) / 2);
    QPainterPath path;
    path.addText(baseline, font, text);
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.fillPath(path, brush);
    painter.restore();
}
