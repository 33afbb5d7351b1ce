/*
 * Calls the colour source once for the base's first colour, then again after the base has handled
 * a palette change.
 */
#include "widgets/core/themed_glyph.h"

#include "widgets/theme_events.h"

ThemedGlyph::ThemedGlyph(char32_t glyph, int size, ColorSource color, QWidget* parent)
    : GlyphView(glyph, size, color(), parent), m_color(std::move(color)) {}

void ThemedGlyph::changeEvent(QEvent* event) {
    GlyphView::changeEvent(event);
    if (isPaletteChange(event)) {
        setColor(m_color());
    }
}
