#pragma once

#include <QFont>

// The text font ("Inter") and the icon font come from the system's font
// packages. `ensureLoaded` makes the icon font known to the application even
// where the system font index does not list it, and answers whether both
// families are available (without them Qt shows its default sans font and no
// icon glyphs).
class AppFonts {
public:
    static bool ensureLoaded();
    static bool hasTextFont();
    static bool hasIconFont();
    // The icon font at `pixelSize`: a glyph fills a square of that size.
    static QFont iconFont(qreal pixelSize);
};
