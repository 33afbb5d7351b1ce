/*
 * Builds the page and app bar decorations afresh on each call from the mode at that moment, so
 * callers must ask again after a mode switch.
 */
#include "config/app_decorations.h"

#include "config/app_colors.h"
#include "config/app_tokens.h"
#include "config/theme_resolver.h"

#include <iterator>

namespace {

// Spreads the colours evenly from 0 to 1: three land at 0, 0.5 and 1. N must be at least 2, since
// a single colour would divide 0 by 0.
template <std::size_t N>
QGradientStops evenStops(const QRgb (&colors)[N]) {
    QGradientStops stops;
    for (std::size_t i = 0; i < N; ++i) {
        stops.append({qreal(i) / qreal(N - 1), QColor::fromRgba(colors[i])});
    }
    return stops;
}

}  // namespace

BoxDecoration getBackgroundDecoration() {
    BoxDecoration decoration;
    decoration.gradient = isDarkNow() ? evenStops(AppColors::kDarkPageGradient)
                                      : evenStops(AppColors::kLightPageGradient);
    // The first stop doubles as the flat colour.
    decoration.color = decoration.gradient.first().second;
    decoration.gradientStart = QPointF(0, 0);
    decoration.gradientEnd = QPointF(1, 1);
    return decoration;
}

BoxDecoration getAppBarDecoration() {
    const bool dark = isDarkNow();
    BoxDecoration decoration;
    decoration.color = dark ? QColor::fromRgba(0xFF0B0D12) : QColor(Qt::white);
    decoration.borderColor = AppTokens::border(dark);
    decoration.borderWidth = 1;
    decoration.borderSides = BoxDecoration::BorderSides::Bottom;
    return decoration;
}
