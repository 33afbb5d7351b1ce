#pragma once

#include "config/app_text_style.h"

#include <array>

// The text roles of a theme, each with its colour, weight and size.
class AppTextTheme {
public:
    enum class Role {
        DisplayLarge,
        DisplayMedium,
        DisplaySmall,
        HeadlineLarge,
        HeadlineMedium,
        HeadlineSmall,
        TitleLarge,
        TitleMedium,
        TitleSmall,
        BodyLarge,
        BodyMedium,
        BodySmall,
        LabelLarge,
        LabelMedium,
        LabelSmall,
    };
    static constexpr int kRoleCount = 15;

    static AppTextTheme build(bool dark);

    const AppTextStyle& style(Role role) const { return m_styles[std::size_t(role)]; }

    // The dialog theme's title ("Inter" 17, weight 600, the primary text
    // colour) and content (14, normal, the secondary text colour); both follow
    // a switch of the theme.
    static AppTextStyle dialogTitle();
    static AppTextStyle dialogContent();

private:
    std::array<AppTextStyle, kRoleCount> m_styles;
};
