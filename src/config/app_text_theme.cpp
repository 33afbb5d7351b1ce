/*
 * Fills the text theme by joining two tables, one of pixel sizes and one of weights and tones,
 * into one style per role. The dialog styles stand apart from the roles and take their colour from
 * the mode shown at the call, not from a mode passed in.
 */
#include "config/app_text_theme.h"

#include "config/app_tokens.h"

namespace {

using Role = AppTextTheme::Role;

// The pixel size of each role where the theme sets none.
constexpr std::array<int, AppTextTheme::kRoleCount> kDefaultSizes{
    57, 45, 36, 32, 28, 24, 22, 16, 14, 16, 14, 12, 14, 12, 11,
};

struct RoleLook {
    Role role;
    bool secondary;
    int weight;
};

// Each row names its role, so the row order is free, but a role left out would keep a
// default-constructed style.
constexpr std::array<RoleLook, AppTextTheme::kRoleCount> kLooks{{
    {Role::DisplayLarge, false, 700},
    {Role::DisplayMedium, false, 700},
    {Role::DisplaySmall, false, 600},
    {Role::HeadlineLarge, false, 600},
    {Role::HeadlineMedium, false, 600},
    {Role::HeadlineSmall, false, 600},
    {Role::TitleLarge, false, 600},
    {Role::TitleMedium, true, 500},
    {Role::TitleSmall, true, 500},
    {Role::BodyLarge, false, 400},
    {Role::BodyMedium, false, 400},
    {Role::BodySmall, true, 400},
    {Role::LabelLarge, false, 500},
    {Role::LabelMedium, true, 400},
    {Role::LabelSmall, true, 400},
}};

}  // namespace

AppTextTheme AppTextTheme::build(bool dark) {
    AppTextTheme theme;
    for (const RoleLook& look : kLooks) {
        // The enum value indexes both the sizes and the styles, so kDefaultSizes must keep the
        // order of Role: TitleMedium is 7 and gets 16 px.
        const auto index = std::size_t(look.role);
        const AppTextTone tone = look.secondary ? AppTextTone::Secondary : AppTextTone::Primary;
        const QColor color =
            look.secondary ? AppTokens::textSecondary(dark) : AppTokens::textPrimary(dark);
        // Built for one mode, the style still follows the theme once shown.
        theme.m_styles[index] =
            AppTextStyle{appFont(kDefaultSizes[index], look.weight), color, std::nullopt, tone};
    }
    return theme;
}

AppTextStyle AppTextTheme::dialogTitle() {
    return AppTextStyle::toned(appFont(17, 600), AppTextTone::Primary);
}

AppTextStyle AppTextTheme::dialogContent() {
    return AppTextStyle::toned(appFont(14), AppTextTone::Secondary);
}
