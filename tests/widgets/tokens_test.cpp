// The colour tokens and text styles other code reads, in both modes.

#include "config/app_colors.h"
#include "config/app_text_styles.h"
#include "config/app_tokens.h"
#include "design_test_fixture.h"

#include <functional>

namespace {

// Two tables list the expected values, one for colour tokens and one for text styles, and a
// parameterised test checks each row. The token rows pass the mode explicitly, while the style
// rows rely on the resolver's current answer. A separate test between them changes that answer and
// checks that tokens and styles called without a mode follow it immediately.
struct TokenRow {
    const char* name;
    std::function<QColor(bool)> token;
    QRgb dark;
    QRgb light;
};

void PrintTo(const TokenRow& row, std::ostream* out) {
    *out << row.name;
}

// Translucent tokens: the colour at an opacity, stored as 8-bit alpha.
QRgb at(QRgb color, qreal opacity) {
    // rgba() has 8 bits for alpha, so a fraction must become a whole step: 0.18 of 255 is 45.9.
    // Leaving that to withOpacity() avoids constants rounded by hand in the table.
    return AppColors::withOpacity(color, opacity).rgba();
}

// Values are in AARRGGBB form. The lambdas forward the mode, so the rows hold whatever the
// resolver says. cardBorder and formBorder are translucent cyan in dark mode but the plain border
// colour in light mode, and the two status backgrounds are the same in both.
const TokenRow kTokens[] = {
    {"pageBg", [](bool d) { return AppTokens::pageBg(d); }, 0xFF0B0D12, 0xFFF0F4F8},
    {"cardBg", [](bool d) { return AppTokens::cardBg(d); }, 0xFF13161E, 0xFFFFFFFF},
    {"raisedBg", [](bool d) { return AppTokens::raisedBg(d); }, 0xFF1B1F2B, 0xFFE8EEF5},
    {"formFieldBg", [](bool d) { return AppTokens::formFieldBg(d); }, 0xFF1E2332, 0xFFFFFFFF},
    {"editorBg", [](bool d) { return AppTokens::editorBg(d); }, 0xFF161A24, 0xFFFFFFFF},
    {"editorToolbarBg", [](bool d) { return AppTokens::editorToolbarBg(d); }, 0xFF13161E,
     0xFFE8EEF5},
    {"border", [](bool d) { return AppTokens::border(d); }, 0xFF252C3D, 0xFFD0DAE8},
    {"editorBorder", [](bool d) { return AppTokens::editorBorder(d); }, 0xFF252C3D, 0xFFD0DAE8},
    {"cardBorder", [](bool d) { return AppTokens::cardBorder(d); }, at(0xFF00E5FF, 0.18),
     0xFFD0DAE8},
    {"formBorder", [](bool d) { return AppTokens::formBorder(d); }, at(0xFF00E5FF, 0.28),
     0xFFD0DAE8},
    {"textPrimary", [](bool d) { return AppTokens::textPrimary(d); }, 0xFFE2E8F0, 0xFF0D1117},
    {"textSecondary", [](bool d) { return AppTokens::textSecondary(d); }, 0xFF8A9BBA, 0xFF4A5568},
    {"textDisabled", [](bool d) { return AppTokens::textDisabled(d); }, 0xFF3D4A62, 0xFFA0AEC0},
    {"accentReadable", [](bool d) { return AppTokens::accentReadable(d); }, 0xFF00E5FF, 0xFF006B7A},
    {"statusActiveFg", [](bool d) { return AppTokens::statusActiveFg(d); }, 0xFF69FF47, 0xFF1B6B1B},
    {"statusActiveBg", [](bool d) { return AppTokens::statusActiveBg(d); }, at(0xFF69FF47, 0.12),
     at(0xFF69FF47, 0.12)},
    {"statusInactiveBg", [](bool d) { return AppTokens::statusInactiveBg(d); },
     at(0xFFFF5370, 0.12), at(0xFFFF5370, 0.12)},
};

class TokenTable : public DesignTest, public ::testing::WithParamInterface<TokenRow> {};

}  // namespace

TEST_P(TokenTable, HasItsDarkAndLightValue) {
    const TokenRow& row = GetParam();
    // The row name is added to the message because the numbers alone do not tell which token
    // failed.
    EXPECT_EQ(row.token(true).rgba(), row.dark) << row.name;
    EXPECT_EQ(row.token(false).rgba(), row.light) << row.name;
}

INSTANTIATE_TEST_SUITE_P(AllTokens, TokenTable, ::testing::ValuesIn(kTokens), RowName());

TEST_F(DesignTest, TokensFollowTheResolverAtTheMomentOfTheCall) {
    // The initial resolver answers dark.
    EXPECT_TRUE(isDarkNow());
    EXPECT_EQ(AppTokens::accentReadable().rgba(), 0xFF00E5FFu);
    EXPECT_EQ(AppTokens::textPrimary().rgba(), 0xFFE2E8F0u);

    // The resolver captures this variable by reference, so assigning to it changes the mode
    // without installing a new resolver. The captured variable must stay alive while the resolver
    // can be called.
    bool dark = false;
    setThemeResolver([&dark] { return dark; });
    EXPECT_EQ(AppTokens::accentReadable().rgba(), 0xFF006B7Au);
    // A text style picks its colour when it is built: this is textSecondary in light mode, so
    // styles must not be cached across a switch.
    EXPECT_EQ(AppTextStyles::labelKey().color.rgba(), 0xFF4A5568u);
    dark = true;
    // The same call now gives the dark value, so the answer was not remembered from the call
    // above.
    EXPECT_EQ(AppTokens::accentReadable().rgba(), 0xFF00E5FFu);
}

namespace {

struct StyleRow {
    const char* name;
    std::function<AppTextStyle()> style;
    int size;
    int weight;
    // Empty means that the style sets no line height of its own, which is different from a height
    // of 0.
    std::optional<qreal> height;
    qreal spacing;
    // Chooses the expected colour: textSecondary when true, textPrimary otherwise.
    bool secondary;
};

void PrintTo(const StyleRow& row, std::ostream* out) {
    *out << row.name;
}

// The rows hold function pointers and not finished styles. The styles are built inside the test,
// when the fixture is in place, and not during static initialisation, when the order across source
// files is not fixed.
const StyleRow kStyles[] = {
    {"cardTitle", &AppTextStyles::cardTitle, 16, 700, std::nullopt, 0, false},
    {"sectionHeading", &AppTextStyles::sectionHeading, 16, 700, std::nullopt, 1.5, false},
    {"bodyMd", &AppTextStyles::bodyMd, 13, 400, 1.5, 0, false},
    {"labelValue", &AppTextStyles::labelValue, 13, 600, 1.5, 0, false},
    {"labelKey", &AppTextStyles::labelKey, 13, 400, 1.5, 0, true},
    {"bodySm", &AppTextStyles::bodySm, 11, 400, 1.4, 0, true},
    {"caption", &AppTextStyles::caption, 10, 400, std::nullopt, 0, true},
};

class TextStyleTable : public DesignTest, public ::testing::WithParamInterface<StyleRow> {};

}  // namespace

TEST_P(TextStyleTable, IsInterWithItsSizeWeightHeightSpacingAndColour) {
    const StyleRow& row = GetParam();
    const AppTextStyle style = row.style();
    EXPECT_EQ(style.font.family(), QStringLiteral("Inter"));
    EXPECT_EQ(style.font.pixelSize(), row.size);
    EXPECT_EQ(style.weight(), row.weight);
    // Both sides are compared as optionals: two empty ones are equal, and an empty one never
    // equals a number.
    EXPECT_EQ(style.lineHeight, row.height);
    EXPECT_DOUBLE_EQ(style.letterSpacing(), row.spacing);
    // Called without a mode, as the style functions are, so both sides ask the same resolver and
    // the check holds in either mode.
    const QColor expected = row.secondary ? AppTokens::textSecondary() : AppTokens::textPrimary();
    EXPECT_EQ(style.color, expected);
}

INSTANTIATE_TEST_SUITE_P(AllStyles, TextStyleTable, ::testing::ValuesIn(kStyles), RowName());
