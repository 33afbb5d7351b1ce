/*
 * Picks a share of the screen by width, with steps at 800 and 1000.
 */
#include "util/layout_sizes.h"

#include <algorithm>

double getSuitableWidth(double screenWidth) {
    if (screenWidth < 800) {
        return screenWidth * 0.95;
    }
    // A width of 800 gives 560 and a width of 1000 gives 550, as each limit belongs to the wider
    // class.
    return screenWidth * (screenWidth < 1000 ? 0.7 : 0.55);
}

double getResponsiveLoaderSize(const QSizeF& screenSize) {
    const double width = screenSize.width();
    const double factor = width < 800 ? 0.8 : (width < 1000 ? 0.5 : 0.4);
    return std::min(width, screenSize.height()) * factor;
}
