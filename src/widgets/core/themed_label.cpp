/*
 * Takes the first style from the source before moving it into `m_style`, and sets a fresh one on
 * palette changes.
 */
#include "widgets/core/themed_label.h"

#include "widgets/theme_events.h"

ThemedLabel::ThemedLabel(const QString& text, StyleSource style, int maximumLines, QWidget* parent)
    : ElidedLabel(text, style(), maximumLines, parent), m_style(std::move(style)) {}

void ThemedLabel::changeEvent(QEvent* event) {
    ElidedLabel::changeEvent(event);
    if (isPaletteChange(event)) {
        setTextStyle(m_style());
    }
}
