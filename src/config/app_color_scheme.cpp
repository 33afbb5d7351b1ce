/*
 * Fills the colour roles for one mode: the accent, error and success colours are the same in both,
 * while surfaces, text and outlines come from the tokens of the given mode.
 */
#include "config/app_color_scheme.h"

#include "config/app_colors.h"
#include "config/app_tokens.h"

AppColorScheme AppColorScheme::build(bool dark) {
    using namespace AppColors;
    const QColor black(Qt::black);
    const QColor white(Qt::white);

    AppColorScheme s;
    s.dark = dark;
    s.primary = QColor::fromRgba(kAccentCyan);
    s.onPrimary = black;
    s.secondary = QColor::fromRgba(kAccentViolet);
    s.onSecondary = white;
    s.error = QColor::fromRgba(kDanger);
    s.onError = white;
    s.tertiary = QColor::fromRgba(kSuccess);
    s.onTertiary = black;
    s.surface = AppTokens::cardBg(dark);
    s.onSurface = AppTokens::textPrimary(dark);
    // At 15 % opacity the containers let the surface behind them show through.
    s.primaryContainer = withOpacity(kAccentCyan, 0.15);
    s.onPrimaryContainer = QColor::fromRgba(kAccentCyan);
    s.secondaryContainer = withOpacity(kAccentViolet, 0.15);
    s.onSecondaryContainer = QColor::fromRgba(kAccentViolet);
    s.surfaceContainerHighest = AppTokens::raisedBg(dark);
    s.outline = AppTokens::border(dark);
    // The alpha is replaced, not scaled, so this is half opaque whatever alpha the border has.
    s.outlineVariant = withOpacity(AppTokens::border(dark), 0.5);
    s.shadow = withOpacity(black, dark ? 0.5 : 0.1);
    // The inverse pair swaps together, keeping dark text on white or pale text on a dark surface.
    s.inverseSurface = dark ? white : QColor::fromRgba(0xFF13161E);
    s.onInverseSurface = QColor::fromRgba(dark ? 0xFF0D1117 : 0xFFE2E8F0);
    s.inversePrimary = QColor::fromRgba(kInversePrimary);
    return s;
}
