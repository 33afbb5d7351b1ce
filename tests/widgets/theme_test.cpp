// The two themes built from the tokens and their installation.

#include "config/app_colors.h"
#include "config/app_style_sheet.h"
#include "config/app_text_theme.h"
#include "config/app_tokens.h"
#include "design_test_fixture.h"

#include <QApplication>
#include <QPushButton>

// The theme builders return plain values holding a colour scheme, palette, font and style sheet,
// which the first tests compare with the tokens without touching the application. The last test
// installs the themes and looks at the pixels of a live button to see that palette and style sheet
// took effect.
class ThemeTest : public DesignTest {};

TEST_F(ThemeTest, BothThemesTakeTheCyanAccentAsPrimary) {
    // The accents, the status colours and the font are shared, so one set of checks serves both
    // modes.
    for (const AppTheme& theme : {getAppTheme(), getAppLightTheme()}) {
        EXPECT_EQ(theme.scheme.primary.rgba(), AppColors::kAccentCyan);
        EXPECT_EQ(theme.scheme.onPrimary, QColor(Qt::black));
        EXPECT_EQ(theme.scheme.secondary.rgba(), AppColors::kAccentViolet);
        EXPECT_EQ(theme.scheme.tertiary.rgba(), AppColors::kSuccess);
        EXPECT_EQ(theme.scheme.error.rgba(), AppColors::kDanger);
        EXPECT_EQ(theme.scheme.inversePrimary.rgba(), 0xFF00B8CCu);
        EXPECT_EQ(theme.font.family(), QStringLiteral("Inter"));
    }
}

TEST_F(ThemeTest, EachThemeUsesTheTokensOfItsOwnMode) {
    // Built regardless of the mode the resolver answers at the time.
    setThemeResolver([] { return true; });
    const AppTheme light = getAppLightTheme();
    EXPECT_FALSE(light.dark);
    EXPECT_EQ(light.palette.color(QPalette::Window).rgba(), 0xFFF0F4F8u);
    EXPECT_EQ(light.palette.color(QPalette::WindowText).rgba(), 0xFF0D1117u);
    EXPECT_EQ(light.scheme.surface.rgba(), 0xFFFFFFFFu);
    EXPECT_EQ(light.scheme.inverseSurface.rgba(), 0xFF13161Eu);
    // The tolerance allows for alpha kept in 8 bits: 0.1 lies between 25/255 (0.098) and 26/255
    // (0.102), both within 0.003, while 24/255 and 27/255 fall outside.
    EXPECT_NEAR(light.scheme.shadow.alphaF(), 0.1, 0.003);
    // The colour goes through the same css() formatter the style sheet code offers, so the search
    // does not depend on a hand-written notation. This is the light readable accent, and the dark
    // sheet below must not contain it.
    EXPECT_TRUE(light.styleSheet.contains(AppStyleSheet::css(QColor(0xFF006B7A))));

    const AppTheme dark = getAppTheme();
    EXPECT_TRUE(dark.dark);
    EXPECT_EQ(dark.palette.color(QPalette::Window).rgba(), 0xFF0B0D12u);
    EXPECT_EQ(dark.palette.color(QPalette::Base).rgba(), 0xFF1E2332u);
    EXPECT_EQ(dark.scheme.inverseSurface, QColor(Qt::white));
    EXPECT_EQ(dark.scheme.onInverseSurface.rgba(), 0xFF0D1117u);
    EXPECT_FALSE(dark.styleSheet.contains(AppStyleSheet::css(QColor(0xFF006B7A))));
}

TEST_F(ThemeTest, TextThemeRolesCarryTheirWeightsAndColours) {
    // The mode is passed in, so the result does not depend on the resolver.
    const AppTextTheme text = AppTextTheme::build(true);
    using Role = AppTextTheme::Role;
    EXPECT_EQ(text.style(Role::DisplayLarge).weight(), 700);
    EXPECT_EQ(text.style(Role::TitleLarge).weight(), 600);
    EXPECT_EQ(text.style(Role::TitleMedium).color, AppTokens::textSecondary(true));
    EXPECT_EQ(text.style(Role::BodySmall).font.pixelSize(), 12);
    EXPECT_EQ(text.style(Role::LabelSmall).font.pixelSize(), 11);
    EXPECT_EQ(text.style(Role::LabelLarge).weight(), 500);
    EXPECT_EQ(text.style(Role::BodyLarge).color, AppTokens::textPrimary(true));
}

TEST_F(ThemeTest, InstallingAThemeRepolishesTheInterface) {
    QPushButton button(QStringLiteral("Kaydet"));
    // Away from the pointer, so the button is not hovered.
    button.setGeometry(400, 400, 120, 40);
    // Shown before any theme is installed here, so each install has to restyle a widget that
    // already exists.
    button.show();
    installAppTheme(getAppLightTheme());
    EXPECT_EQ(QApplication::palette().color(QPalette::Window).rgba(), 0xFFF0F4F8u);
    EXPECT_EQ(qApp->styleSheet(), getAppLightTheme().styleSheet);
    // The style sheet paints the raised button in the readable accent (left of
    // its label).
    const QImage light = button.grab().toImage();
    // At 120 by 40, the point (8, 20) is at mid-height near the left edge, inside the fill. rgb()
    // sets alpha to 255 on both sides, so only the colour counts.
    EXPECT_EQ(light.pixelColor(8, 20).rgb(), QColor(0xFF006B7A).rgb());

    // The same button goes from light to dark, so the second sheet has to replace the first.
    installAppTheme(getAppTheme());
    const QImage dark = button.grab().toImage();
    EXPECT_EQ(dark.pixelColor(8, 20).rgb(), QColor(0xFF00E5FF).rgb());
}
