/*
 * Draws one icon glyph in a fixed square that lets the mouse through to whatever lies beneath. The
 * setters repaint only when a value differs. A colour source overwrites the colour when it is set
 * and again on each palette change, so a colour set by hand lasts only until then.
 */
#include "widgets/glyph_view.h"

#include "widgets/icon_glyph_painter.h"
#include "widgets/theme_events.h"

#include <QPainter>

GlyphView::GlyphView(char32_t glyph, int size, const QColor& color, QWidget* parent)
    : QWidget(parent), m_glyph(glyph), m_size(size), m_color(color) {
    setFixedSize(size, size);
    setAttribute(Qt::WA_TransparentForMouseEvents);
}

void GlyphView::setColorSource(std::function<QColor()> source) {
    m_colorSource = std::move(source);
    // An empty source ends the following and leaves the last colour in place.
    if (m_colorSource) {
        setColor(m_colorSource());
    }
}

void GlyphView::changeEvent(QEvent* event) {
    QWidget::changeEvent(event);
    if (m_colorSource && isPaletteChange(event)) {
        setColor(m_colorSource());
    }
}

void GlyphView::setGlyph(char32_t glyph) {
    if (glyph != m_glyph) {
        m_glyph = glyph;
        update();
    }
}

void GlyphView::setColor(const QColor& color) {
    if (color != m_color) {
        m_color = color;
        update();
    }
}

void GlyphView::setOutlined(bool outlined) {
    if (outlined != m_outlined) {
        m_outlined = outlined;
        update();
    }
}

void GlyphView::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    const QRectF box = rect();
    if (m_outlined) {
        // The line is a sixteenth of the size, at least 1: size 24 gives 1.5, size 12 gives 1.
        IconGlyphPainter::stroke(painter, box, m_glyph,
                                 QPen(m_color, std::max(1.0, m_size / 16.0)));
    } else {
        IconGlyphPainter::paint(painter, box, m_glyph, m_color);
    }
}
