// How readable the text of the components is: every colour pair they draw
// text, icons or tag labels in, measured in both themes.

#include "config/action_button_style.h"
#include "config/app_colors.h"
#include "config/app_tokens.h"
#include "design_test_fixture.h"

#include <functional>
#include <string>
#include <vector>

namespace {

using Colour = std::function<QColor(bool dark)>;

// The fixed accents that components use as text, icon or tag colour.
struct Accent {
    const char* name;
    QRgb color;
};
const Accent kAccents[] = {
    {"cyan", AppColors::kAccentCyan}, {"violet", AppColors::kAccentViolet},
    {"danger", AppColors::kDanger},   {"success", AppColors::kSuccess},
    {"warning", AppColors::kWarning}, {"amber", AppColors::kAmber},
    {"teal", AppColors::kTeal},
};

struct ContrastRow {
    std::string name;
    Colour text;
    Colour background;  // opaque
    qreal darkMinimum;
    qreal lightMinimum;
};

void PrintTo(const ContrastRow& row, std::ostream* out) {
    *out << row.name;
}

// `tint` laid over the surface, as a translucent fill is drawn.
Colour over(Colour surface, QRgb tint, qreal opacity) {
    return [surface, tint, opacity](bool dark) {
        return AppColors::blend(surface(dark), AppColors::withOpacity(tint, opacity));
    };
}

Colour token(QColor (*getter)(bool)) {
    return [getter](bool dark) { return getter(dark); };
}

Colour readable(QRgb color, qreal contrast = AppTokens::kTextContrast) {
    return [color, contrast](bool dark) {
        return AppTokens::readable(QColor::fromRgba(color), dark, contrast);
    };
}

std::vector<ContrastRow> contrastRows() {
    constexpr qreal text = AppTokens::kTextContrast;
    constexpr qreal graphic = AppTokens::kGraphicContrast;
    const std::pair<const char*, Colour> surfaces[] = {
        {"page", token(&AppTokens::pageBg)},
        {"card", token(&AppTokens::cardBg)},
        {"raised", token(&AppTokens::raisedBg)},
        {"field", token(&AppTokens::formFieldBg)},
    };
    std::vector<ContrastRow> rows;
    for (const auto& [surface, background] : surfaces) {
        const std::string on = std::string("On") + surface;
        rows.push_back({"Primary" + on, token(&AppTokens::textPrimary), background, text, text});
        rows.push_back(
            {"Secondary" + on, token(&AppTokens::textSecondary), background, text, text});
        // The accent is text on pages, cards and fields and an icon everywhere.
        const qreal accentText = std::string(surface) == "raised" ? graphic : text;
        rows.push_back(
            {"Accent" + on, token(&AppTokens::accentReadable), background, accentText, accentText});
        // A field holds typed text only; tags and coloured labels sit on the others.
        if (std::string(surface) == "field") {
            continue;
        }
        for (const Accent& accent : kAccents) {
            const std::string name(accent.name);
            rows.push_back({name + "Text" + on, readable(accent.color), background, text, text});
            rows.push_back({name + "Icon" + on, readable(accent.color, graphic), background,
                            graphic, graphic});
            // A tag: the label on the colour's 12 % fill over the surface.
            rows.push_back({name + "Tag" + on, readable(accent.color),
                            over(background, accent.color, 0.12), text, text});
        }
    }
    const Colour card = token(&AppTokens::cardBg);
    rows.push_back({"LabelOnAccentFill", Colour(&onAccentLabel),
                    token(&AppTokens::accentReadable), text, text});
    rows.push_back({"ActiveBadge", token(&AppTokens::statusActiveFg),
                    over(card, AppColors::kSuccess, 0.12), text, text});
    rows.push_back({"InactiveBadge", readable(AppColors::kDanger),
                    over(card, AppColors::kDanger, 0.12), text, text});
    // The labels on the fixed fills of the danger, warning, success and teal buttons.
    const std::pair<const char*, ActionButtonStyle (*)()> fills[] = {
        {"NegativeButton", &negativeButtonStyle},
        {"WarningButton", &warningButtonStyle},
        {"PositiveButton", &positiveButtonStyle},
        {"CollectButton", &collectButtonStyle},
    };
    for (const auto& [name, style] : fills) {
        rows.push_back({name, [style](bool) { return style().foreground; },
                        [style](bool) { return style().background; }, text, text});
    }
    return rows;
}

class ContrastTable : public DesignTest, public ::testing::WithParamInterface<ContrastRow> {};

}  // namespace

// Hints, placeholders and disabled controls (textDisabled) are not in the table.
TEST_P(ContrastTable, ReachesItsMinimumInBothThemes) {
    const ContrastRow& row = GetParam();
    for (const bool dark : {true, false}) {
        const qreal ratio = AppColors::contrastRatio(row.text(dark), row.background(dark));
        EXPECT_GE(ratio, dark ? row.darkMinimum : row.lightMinimum)
            << row.name << (dark ? " dark " : " light ") << row.text(dark).name().toStdString()
            << " on " << row.background(dark).name().toStdString();
    }
}

INSTANTIATE_TEST_SUITE_P(EveryTextPair, ContrastTable, ::testing::ValuesIn(contrastRows()),
                         RowName());

TEST(ReadableTone, KeepsTheHueDarkerInTheLightThemeAndLighterInTheDarkOne) {
    for (const Accent& accent : kAccents) {
        const QColor color = QColor::fromRgba(accent.color);
        const QColor dark = AppTokens::readable(color, true);
        EXPECT_GE(dark.lightnessF(), color.lightnessF()) << accent.name;
        const QColor light = AppTokens::readable(color, false);
        EXPECT_LE(light.lightnessF(), color.lightnessF()) << accent.name;
        for (const QColor& tone : {dark, light}) {
            if (color.hslHue() >= 0 && tone != color) {
                EXPECT_NEAR(tone.hslHue(), color.hslHue(), 3) << accent.name;
            }
        }
    }
    // The dark theme keeps the design's own accents that read there.
    for (const QRgb kept : {AppColors::kAccentCyan, AppColors::kAmber, AppColors::kSuccess}) {
        EXPECT_EQ(AppTokens::readable(QColor::fromRgba(kept), true), QColor::fromRgba(kept));
    }
}

TEST(ReadableTone, LeavesAColourThatIsReadableAlready) {
    const QColor ink = AppTokens::textSecondary(false);
    EXPECT_EQ(AppTokens::readable(ink, false), ink);
}

TEST(ContrastRatio, GoesFromOneToTwentyOne) {
    EXPECT_DOUBLE_EQ(AppColors::contrastRatio(Qt::white, Qt::white), 1.0);
    EXPECT_NEAR(AppColors::contrastRatio(Qt::black, Qt::white), 21.0, 1e-9);
    // The measured faults: the success colour on white, the amber on white.
    EXPECT_NEAR(AppColors::contrastRatio(QColor::fromRgba(AppColors::kSuccess), Qt::white), 1.31,
                0.01);
    EXPECT_NEAR(AppColors::contrastRatio(QColor::fromRgba(AppColors::kAmber), Qt::white), 1.50,
                0.01);
}
