/*
 * Builds the button styles from a fill and a label colour, with metrics, font and shadow shared by
 * all of them. The accent button takes its label colour from the current theme; the others have
 * fixed fills and take the label with the higher contrast.
 */
#include "config/action_button_style.h"

#include "config/app_colors.h"
#include "config/app_metrics.h"
#include "config/app_text_style.h"
#include "config/app_tokens.h"
#include "config/theme_resolver.h"

namespace {

ActionButtonStyle actionButtonStyle(const QColor& background, const QColor& foreground) {
    ActionButtonStyle style;
    style.background = background;
    style.foreground = foreground;
    style.radius = AppMetrics::kButtonRadius;
    style.paddingH = AppMetrics::kButtonPaddingH;
    style.paddingV = AppMetrics::kButtonPaddingV;
    style.labelFont = appFont(13, 600);
    // The shadow is the fill itself at 55 % opacity, so it is tinted like the button.
    style.shadowColor = AppColors::withOpacity(background, 0.55);
    return style;
}

}  // namespace

int ActionButtonStyle::elevation(bool enabled, bool pressed, bool hovered) const {
    // Tested before hover: a hovered button drops from 4 to 0 while it is pressed.
    if (!enabled || pressed) {
        return 0;
    }
    return hovered ? 4 : 1;
}

QColor onAccentLabel(bool dark) {
    return dark ? QColor(Qt::black) : QColor(Qt::white);
}

ActionButtonStyle buttonStyle() {
    // The theme is read at the call, so a style kept across a theme change must be built again.
    return actionButtonStyle(AppTokens::accentReadable(), onAccentLabel(isDarkNow()));
}

QColor onFillLabel(const QColor& fill) {
    const QColor black(Qt::black);
    const QColor white(Qt::white);
    // On kTeal black reaches about 4.9 and white about 4.3, so black is taken; a tie also gives
    // black.
    return AppColors::contrastRatio(black, fill) >= AppColors::contrastRatio(white, fill) ? black
                                                                                          : white;
}

ActionButtonStyle negativeButtonStyle() {
    const QColor fill = QColor::fromRgba(AppColors::kDanger);
    return actionButtonStyle(fill, onFillLabel(fill));
}

ActionButtonStyle warningButtonStyle() {
    const QColor fill = QColor::fromRgba(AppColors::kWarning);
    return actionButtonStyle(fill, onFillLabel(fill));
}

ActionButtonStyle positiveButtonStyle() {
    const QColor fill = QColor::fromRgba(AppColors::kSuccess);
    return actionButtonStyle(fill, onFillLabel(fill));
}

ActionButtonStyle collectButtonStyle() {
    const QColor fill = QColor::fromRgba(AppColors::kTeal);
    return actionButtonStyle(fill, onFillLabel(fill));
}
