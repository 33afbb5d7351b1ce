/*
 * Assembles a complete theme for one mode: the widget palette is built here, and the style sheet,
 * colour scheme and text roles come from their own builders. The mode is passed down explicitly,
 * so a theme can be built for a mode that is not the one shown. Nothing is applied to the
 * application at this point.
 */
#include "config/app_theme.h"

#include "config/app_colors.h"
#include "config/app_metrics.h"
#include "config/app_style_sheet.h"
#include "config/app_text_style.h"
#include "config/app_tokens.h"

namespace {

QPalette buildPalette(bool dark) {
    using namespace AppColors;
    const QColor page = AppTokens::pageBg(dark);
    const QColor card = AppTokens::cardBg(dark);
    const QColor text = AppTokens::textPrimary(dark);
    const QColor disabled = AppTokens::textDisabled(dark);
    const QColor outline = AppTokens::border(dark);
    const QColor accent = AppTokens::accentReadable(dark);

    QPalette p;
    p.setColor(QPalette::Window, page);
    p.setColor(QPalette::WindowText, text);
    p.setColor(QPalette::Base, AppTokens::formFieldBg(dark));
    p.setColor(QPalette::AlternateBase, AppTokens::raisedBg(dark));
    p.setColor(QPalette::Text, text);
    p.setColor(QPalette::Button, card);
    p.setColor(QPalette::ButtonText, text);
    p.setColor(QPalette::BrightText, QColor::fromRgba(kDanger));
    p.setColor(QPalette::ToolTipBase, AppTokens::raisedBg(dark));
    p.setColor(QPalette::ToolTipText, text);
    p.setColor(QPalette::PlaceholderText, disabled);
    // The highlight is a translucent tint that lets the field show through, which is why selected
    // text can keep the ordinary text colour below.
    p.setColor(QPalette::Highlight, withOpacity(kAccentCyan, 0.35));
    p.setColor(QPalette::HighlightedText, text);
    p.setColor(QPalette::Link, accent);
    p.setColor(QPalette::LinkVisited, accent);
    p.setColor(QPalette::Light, AppTokens::raisedBg(dark));
    p.setColor(QPalette::Midlight, outline);
    p.setColor(QPalette::Mid, outline);
    // darker(130) divides the HSV value by 1.3, so the dark outline's strongest channel falls from
    // 61 to about 47.
    p.setColor(QPalette::Dark, outline.darker(130));
    p.setColor(QPalette::Shadow, withOpacity(QColor(Qt::black), dark ? 0.5 : 0.1));

    // The calls above, without a group, set the colour for all groups at once. These overrides for
    // the disabled and inactive groups must therefore come after them, or they would be
    // overwritten.
    for (const auto role : {QPalette::WindowText, QPalette::Text, QPalette::ButtonText}) {
        p.setColor(QPalette::Disabled, role, disabled);
    }
    p.setColor(QPalette::Disabled, QPalette::PlaceholderText, withOpacity(disabled, 0.6));
    p.setColor(QPalette::Inactive, QPalette::Highlight, withOpacity(kAccentCyan, 0.25));
    return p;
}

}  // namespace

AppTheme AppTheme::build(bool dark) {
    AppTheme theme;
    theme.dark = dark;
    theme.palette = buildPalette(dark);
    theme.styleSheet = AppStyleSheet::build(dark);
    // 14 px at the default weight of 400, with no extra letter spacing.
    theme.font = appFont(14);
    theme.scheme = AppColorScheme::build(dark);
    theme.textTheme = AppTextTheme::build(dark);
    theme.pageTransitionMs = AppMetrics::kPageTransitionMs;
    return theme;
}

AppTheme getAppTheme() {
    return AppTheme::build(true);
}

AppTheme getAppLightTheme() {
    return AppTheme::build(false);
}
