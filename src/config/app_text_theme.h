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

private:
    std::array<AppTextStyle, kRoleCount> m_styles;
};
