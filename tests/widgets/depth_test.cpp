// Layered shadows, raised surfaces, glows, button elevations and the page
// decorations.

#include "config/action_button_style.h"
#include "config/app_colors.h"
#include "config/app_decorations.h"
#include "config/app_depth.h"
#include "config/app_tokens.h"
#include "design_test_fixture.h"

namespace {

// Pins the colours, offsets, blurs and opacities that the styling functions return, without
// showing a widget. DesignTest starts each test in the dark theme, so calls that name no mode give
// dark values until the test sets its own resolver, and TearDown puts the theme back. Shadow lists
// are read by position: the two black layers come first and the coloured halo, where there is one,
// is third. Opacities are compared within 0.003, a little less than one step of an 8-bit alpha
// (1/255, about 0.0039).
bool isBlack(const QColor& c) {
    return c.red() == 0 && c.green() == 0 && c.blue() == 0;
}

}  // namespace

class DepthTest : public DesignTest {};

TEST_F(DepthTest, NoShadowsBelowLevelOne) {
    // Zero is the highest level without shadows; the negative ones show that the rule is a
    // threshold and not a test for zero.
    for (const int level : {0, -1, -7}) {
        EXPECT_TRUE(AppDepth::shadows(level, std::nullopt, true).isEmpty());
        EXPECT_TRUE(AppDepth::shadows(level, std::nullopt, false).isEmpty());
    }
}

TEST_F(DepthTest, LevelOneIsTwoBlackShadowsInBothModes) {
    const BoxShadows dark = AppDepth::shadows(1, std::nullopt, true);
    ASSERT_EQ(dark.size(), 2);
    EXPECT_TRUE(isBlack(dark[0].color) && isBlack(dark[1].color));
    EXPECT_NEAR(dark[0].color.alphaF(), 0.215, 0.003);
    EXPECT_EQ(dark[0].offset, QPointF(0, 2));
    EXPECT_DOUBLE_EQ(dark[0].blur, 10);
    EXPECT_DOUBLE_EQ(dark[0].spread, -2);
    EXPECT_NEAR(dark[1].color.alphaF(), 0.29, 0.003);
    EXPECT_EQ(dark[1].offset, QPointF(0, 1.5));
    EXPECT_DOUBLE_EQ(dark[1].blur, 4);
    EXPECT_DOUBLE_EQ(dark[1].spread, -1);

    const BoxShadows light = AppDepth::shadows(1, std::nullopt, false);
    ASSERT_EQ(light.size(), 2);
    // The light layers are much fainter than the dark ones: 0.068 against 0.215 for the first,
    // 0.082 against 0.29 for the second.
    EXPECT_NEAR(light[0].color.alphaF(), 0.068, 0.003);
    EXPECT_NEAR(light[1].color.alphaF(), 0.082, 0.003);
}

TEST_F(DepthTest, DarkLevelsAboveOneAddAnAccentHalo) {
    const BoxShadows two = AppDepth::shadows(2, std::nullopt, true);
    ASSERT_EQ(two.size(), 3);
    // With no accent given the halo is cyan. rgb() leaves its alpha out of the comparison, which
    // the next check covers.
    EXPECT_EQ(two[2].color.rgb(), QColor::fromRgba(AppColors::kAccentCyan).rgb());
    EXPECT_NEAR(two[2].color.alphaF(), 0.055, 0.003);
    // No offset, so the halo surrounds the box evenly, unlike the black layers, which fall
    // downwards.
    EXPECT_EQ(two[2].offset, QPointF(0, 0));
    EXPECT_DOUBLE_EQ(two[2].blur, 28);
    EXPECT_DOUBLE_EQ(two[2].spread, -4);

    // A given accent replaces the cyan, and the halo grows stronger with the level: 0.055 at level
    // 2, 0.11 at level 3.
    const BoxShadows violet = AppDepth::shadows(3, QColor(0xFF7C4DFF), true);
    EXPECT_EQ(violet[2].color.rgb(), QColor(0xFF7C4DFF).rgb());
    EXPECT_NEAR(violet[2].color.alphaF(), 0.11, 0.003);

    // The light theme adds no halo at these levels, so the two black layers are the most it may
    // return.
    for (int level = 1; level <= 12; ++level) {
        EXPECT_LE(AppDepth::shadows(level, std::nullopt, false).size(), 2) << level;
    }
}

TEST_F(DepthTest, ShadowOpacitiesStopAtTheirCeilings) {
    // Dark shadow A reaches 0.6 from level 8 on; B stops at 0.7.
    EXPECT_LT(AppDepth::shadows(7, std::nullopt, true)[0].color.alphaF(), 0.59);
    // Levels 20 and 100 lie far past the point where the ceiling is reached; an opacity without a
    // limit would go on rising there.
    for (const int level : {8, 20, 100}) {
        const BoxShadows s = AppDepth::shadows(level, std::nullopt, true);
        EXPECT_NEAR(s[0].color.alphaF(), 0.6, 0.003) << level;
        EXPECT_NEAR(s[1].color.alphaF(), 0.7, 0.003) << level;
    }
}

TEST_F(DepthTest, ShadowsDefaultToTheCurrentMode) {
    // Level 3 gives the mode away by its count alone: two shadows in light, three with the dark
    // halo. Level 1 would not do, as it has two in both.
    setThemeResolver([] { return false; });
    EXPECT_EQ(AppDepth::shadows(3).size(), 2);
    setThemeResolver([] { return true; });
    EXPECT_EQ(AppDepth::shadows(3).size(), 3);
}

TEST_F(DepthTest, SurfaceFillsWithCardBackgroundAndTakesTheAccentBorder) {
    BoxDecoration plain = AppDepth::surface(1, 8);
    EXPECT_EQ(plain.color, AppTokens::cardBg(true));
    EXPECT_EQ(plain.gradient.last().second, AppTokens::cardBg(true));
    // With no accent given the border is cyan at 0.16; the violet passed further down appears at
    // 0.35 in dark and 0.28 in light.
    EXPECT_EQ(plain.borderColor.rgba(),
              AppColors::withOpacity(AppColors::kAccentCyan, 0.16).rgba());
    EXPECT_DOUBLE_EQ(plain.borderWidth, 1.0);
    EXPECT_DOUBLE_EQ(plain.radius, 8);
    EXPECT_EQ(plain.shadows, AppDepth::shadows(1, std::nullopt, true));

    const QColor violet(0xFF7C4DFF);
    const BoxDecoration accented = AppDepth::surface(2, 16, violet, 2.0);
    EXPECT_EQ(accented.borderColor.rgba(), AppColors::withOpacity(violet, 0.35).rgba());
    EXPECT_DOUBLE_EQ(accented.borderWidth, 2.0);
    // The size is asserted first because the halo is read at index 2. It must carry the same
    // accent as the border.
    ASSERT_EQ(accented.shadows.size(), 3);
    EXPECT_EQ(accented.shadows[2].color.rgb(), violet.rgb());

    setThemeResolver([] { return false; });
    const BoxDecoration light = AppDepth::surface(2, 16, violet);
    EXPECT_EQ(light.borderColor.rgba(), AppColors::withOpacity(violet, 0.28).rgba());
    EXPECT_EQ(light.gradient.first().second, QColor(Qt::white));
    // In light, a surface without an accent gets a fixed opaque border instead of a translucent
    // tint.
    EXPECT_EQ(AppDepth::surface(1, 8).borderColor.rgba(), 0xFFD0DAE8u);
    // A fill passed by the caller takes the place of the card background.
    EXPECT_EQ(AppDepth::surface(1, 8, std::nullopt, 1.0, QColor(Qt::red)).color, QColor(Qt::red));
}

TEST_F(DepthTest, GlowScalesWithIntensityAndClampsItsOpacity) {
    const QColor cyan = QColor::fromRgba(AppColors::kAccentCyan);
    const BoxShadows off = AppDepth::glow(cyan, 0);
    // Zero intensity still returns both layers, fully transparent and without blur, rather than an
    // empty list.
    ASSERT_EQ(off.size(), 2);
    EXPECT_EQ(off[0].color.alpha(), 0);
    EXPECT_EQ(off[1].color.alpha(), 0);
    EXPECT_DOUBLE_EQ(off[0].blur, 0);
    EXPECT_DOUBLE_EQ(off[1].blur, 0);

    const BoxShadows strong = AppDepth::glow(cyan, 4);
    // At intensity 4 the first layer has reached full opacity, while the weaker second one is
    // still at 0.56.
    EXPECT_DOUBLE_EQ(strong[0].color.alphaF(), 1.0);
    EXPECT_NEAR(strong[1].color.alphaF(), 0.56, 0.003);
    EXPECT_DOUBLE_EQ(strong[0].blur, 72);
    EXPECT_DOUBLE_EQ(strong[0].spread, -2);
    EXPECT_DOUBLE_EQ(strong[1].blur, 136);
    EXPECT_DOUBLE_EQ(strong[1].spread, 1);
}

TEST_F(DepthTest, ButtonStylesLiftOnHoverAndFlattenWhenPressedOrDisabled) {
    const struct {
        ActionButtonStyle style;
        QRgb background;
        QRgb foreground;
    } styles[] = {
        {buttonStyle(), 0xFF00E5FF, 0xFF000000},
        // Black reads better than white on each of the bright fills.
        {negativeButtonStyle(), AppColors::kDanger, 0xFF000000},
        {warningButtonStyle(), AppColors::kWarning, 0xFF000000},
        {positiveButtonStyle(), AppColors::kSuccess, 0xFF000000},
        {collectButtonStyle(), AppColors::kTeal, 0xFF000000},
    };
    for (const auto& s : styles) {
        EXPECT_EQ(s.style.background.rgba(), s.background);
        EXPECT_EQ(s.style.foreground.rgba(), s.foreground);
        // Judging by the results, the flags are enabled, pressed and hovered. Hover lifts the
        // button from 1 to 4. Pressed and disabled both win over hover, which is why those two
        // cases leave the last flag true.
        EXPECT_EQ(s.style.elevation(true, false, true), 4);
        EXPECT_EQ(s.style.elevation(true, true, true), 0);
        EXPECT_EQ(s.style.elevation(false, false, true), 0);
        EXPECT_EQ(s.style.elevation(true, false, false), 1);
        EXPECT_DOUBLE_EQ(s.style.radius, 8);
        EXPECT_EQ(s.style.labelFont.weight(), 600);
        EXPECT_EQ(s.style.labelFont.pixelSize(), 13);
        EXPECT_NEAR(s.style.shadowColor.alphaF(), 0.55, 0.003);
    }
}

TEST_F(DepthTest, BackgroundAndAppBarDecorationsFollowTheMode) {
    const BoxDecoration dark = getBackgroundDecoration();
    // Dark has three gradient stops and light two, so each size is asserted before its stops are
    // indexed.
    ASSERT_EQ(dark.gradient.size(), 3);
    EXPECT_EQ(dark.gradient[1].second.rgba(), 0xFF0E1118u);
    EXPECT_EQ(dark.gradientEnd, QPointF(1, 1));
    EXPECT_EQ(getAppBarDecoration().color.rgba(), 0xFF0B0D12u);
    EXPECT_EQ(getAppBarDecoration().borderSides, BoxDecoration::BorderSides::Bottom);

    // The mode is read when a decoration is asked for, so the light ones have to be fetched after
    // this switch.
    setThemeResolver([] { return false; });
    const BoxDecoration light = getBackgroundDecoration();
    ASSERT_EQ(light.gradient.size(), 2);
    EXPECT_EQ(light.gradient[0].second.rgba(), 0xFFF0F4F8u);
    EXPECT_EQ(light.gradient[1].second.rgba(), 0xFFE8EEF5u);
    EXPECT_EQ(getAppBarDecoration().color, QColor(Qt::white));
    EXPECT_EQ(getAppBarDecoration().borderColor.rgba(), 0xFFD0DAE8u);
}
