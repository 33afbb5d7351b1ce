/*
 * Paints a glyph into a transparent pixmap at the screen's pixel ratio and wraps it as an icon.
 */
#include "widgets/core/glyph_icon.h"

#include "widgets/icon_glyph_painter.h"

#include <QGuiApplication>
#include <QPainter>
#include <QPixmap>

QIcon glyphIcon(char32_t glyph, int size, const QColor& color) {
    const qreal ratio = qApp ? qApp->devicePixelRatio() : 1.0;
    // Size 24 at ratio 2 gives 48 by 48 pixels, still painted in 24 by 24 units.
    QPixmap pixmap(QSize(size, size) * ratio);
    pixmap.setDevicePixelRatio(ratio);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    IconGlyphPainter::paint(painter, QRectF(0, 0, size, size), glyph, color);
    painter.end();
    return QIcon(pixmap);
}
