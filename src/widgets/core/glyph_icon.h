#pragma once

#include <QColor>
#include <QIcon>

// An icon-font glyph as an icon (for actions inside a line edit).
QIcon glyphIcon(char32_t glyph, int size, const QColor& color);
