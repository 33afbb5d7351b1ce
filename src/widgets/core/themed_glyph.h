#pragma once

#include "widgets/glyph_view.h"

#include <functional>

// A glyph whose colour is asked for again whenever the theme changes.
class ThemedGlyph : public GlyphView {
    Q_OBJECT

public:
    using ColorSource = std::function<QColor()>;

    ThemedGlyph(char32_t glyph, int size, ColorSource color, QWidget* parent = nullptr);

protected:
    void changeEvent(QEvent* event) override;

private:
    ColorSource m_color;
};
