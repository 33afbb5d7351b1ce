// Texts drawn in the theme's text colours take the other mode's colours when
// the theme switches; a text with a colour of its own keeps it.

#include "config/app_text_styles.h"
#include "config/app_text_theme.h"
#include "config/app_tokens.h"
#include "design_test_fixture.h"
#include "services/core/theme_controller.h"
#include "widgets/animations/glitch_text.h"
#include "widgets/apply_text_style.h"
#include "widgets/elided_label.h"

#include <QLabel>

#include <functional>
#include <memory>

namespace {

// Each row pairs a way of getting a text style with the colour it must have in light mode. The
// test takes the style while the theme is dark, gives it to three kinds of label, switches the
// theme through a ThemeController and reads the colours back. Styles and colours are held as
// functions, so they are evaluated inside the test and not when the table is built at program
// start. The last test covers a colour that is set after the label was first styled.
struct ToneRow {
    const char* name;
    std::function<AppTextStyle()> style;
    // The colour expected in light mode after the switch.
    std::function<QColor()> lightColor;
};

void PrintTo(const ToneRow& row, std::ostream* out) {
    *out << row.name;
}

const QColor kToneOwnColor(0xE5, 0x39, 0x35);

// The styles ask isDarkNow() when called, which is during the dark phase, while the expected
// colours ask for light explicitly. The weight row shows that changing another property keeps the
// link to the theme colour.
const ToneRow kToneRows[] = {
    {"themeRolePrimary",
     [] { return AppTextTheme::build(isDarkNow()).style(AppTextTheme::Role::HeadlineSmall); },
     [] { return AppTokens::textPrimary(false); }},
    {"themeRoleSecondary",
     [] { return AppTextTheme::build(isDarkNow()).style(AppTextTheme::Role::BodySmall); },
     [] { return AppTokens::textSecondary(false); }},
    {"namedStyleWithWeight", [] { return AppTextStyles::cardTitle().withWeight(400); },
     [] { return AppTokens::textPrimary(false); }},
    {"ownColor", [] { return AppTextStyles::cardTitle().withColor(kToneOwnColor); },
     [] { return kToneOwnColor; }},
};

class TextToneTable : public DesignTest, public ::testing::WithParamInterface<ToneRow> {
protected:
    // Switches from dark to light the way the application does.
    void switchToLight() {
        controller.onInit();
        ASSERT_TRUE(controller.isDark());
        controller.toggleTheme();
        // Lets events queued by the switch reach the labels before their colours are read.
        QCoreApplication::processEvents();
        ASSERT_FALSE(isDarkNow());
    }
    // Runs without a settings box, so nothing is stored. It lives as long as the fixture, because
    // a destroyed controller makes isDarkNow() answer dark again.
    ThemeController controller{nullptr};
};

}  // namespace

TEST_P(TextToneTable, LabelsTakeTheColourOfTheThemeShown) {
    // Must come before the switch: the labels have to start from a dark colour for the change to
    // be seen.
    const AppTextStyle dark = GetParam().style();
    ElidedLabel elided(QStringLiteral("Başlık"), dark, 1);
    QLabel plain(QStringLiteral("Başlık"));
    applyTextStyle(&plain, dark);
    // Unlike the other two, this one is never shown, so a hidden widget must follow the switch as
    // well.
    GlitchText glitch(QStringLiteral("Başlık"), dark);
    elided.show();
    plain.show();
    switchToLight();
    EXPECT_EQ(elided.textStyle().color, GetParam().lightColor());
    EXPECT_EQ(plain.palette().color(QPalette::WindowText), GetParam().lightColor());
    EXPECT_EQ(glitch.palette().color(QPalette::WindowText), GetParam().lightColor());
}

INSTANTIATE_TEST_SUITE_P(Rows, TextToneTable, ::testing::ValuesIn(kToneRows), RowName());

TEST_F(DesignTest, AColourSetLaterIsKeptThroughASwitch) {
    ElidedLabel label(QStringLiteral("Uyarı"), AppTextStyles::bodyMd(), 1);
    QLabel plain(QStringLiteral("Uyarı"));
    applyTextStyle(&plain, AppTextStyles::bodyMd());
    // Both labels first got a theme colour. The later own colour has to replace that link, or the
    // switch would overwrite it with the light text colour.
    label.setColor(kToneOwnColor);
    applyTextStyle(&plain, AppTextStyles::bodyMd().withColor(kToneOwnColor));
    ThemeController controller(nullptr);
    controller.onInit();
    controller.toggleTheme();
    QCoreApplication::processEvents();
    EXPECT_EQ(label.textStyle().color, kToneOwnColor);
    EXPECT_EQ(plain.palette().color(QPalette::WindowText), kToneOwnColor);
}
