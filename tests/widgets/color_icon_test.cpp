// Colour icons and the three preference toggles.

#include "design_test_fixture.h"
#include "manual_animation_driver.h"
#include "services/core/memory_settings_box.h"
#include "services/core/sound_service.h"
#include "services/core/theme_controller.h"
#include "widgets/app_color_icon.h"
#include "widgets/icon_style_toggle_button.h"
#include "widgets/sound_toggle_button.h"
#include "widgets/theme_toggle_button.h"

#include <QTest>

#include <set>

namespace {

// The distinct opaque colours of an icon's picture.
std::set<QRgb> solidColours(QWidget& widget) {
    // Grabbing renders the widget into a pixmap, so the icon need not be shown on screen.
    const QImage image = widget.grab().toImage();
    std::set<QRgb> colours;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            const QColor c = image.pixelColor(x, y);
            // Smoothed edges are partly transparent and would add blended shades, so only full
            // alpha counts.
            if (c.alpha() == 255) {
                colours.insert(c.rgb());
            }
        }
    }
    return colours;
}

}  // namespace

// The box is declared before the controller, which keeps its address; members are destroyed in
// reverse order, so the box also outlives it.
class ColorIconTest : public DesignTest {
protected:
    MemorySettingsBox box;
    ThemeController controller{&box};
};

TEST_F(ColorIconTest, KeepsItsPairAndRedrawsInTheOtherStyle) {
    AppColorIcon icon(0xE66B, QStringLiteral("Ana Panel"), 44, nullptr, &controller);
    EXPECT_EQ(icon.colors().first.rgba(), 0xFF00B8D4u);
    EXPECT_EQ(icon.colors().second.rgba(), 0xFF2979FFu);
    EXPECT_EQ(icon.size(), QSize(44, 44));

    const std::set<QRgb> gradient = solidColours(icon);
    EXPECT_GT(gradient.size(), 4u);  // shades from one colour to the other

    // The switch changes how the pair is drawn and not the pair itself: colors() still gives the
    // same first colour.
    controller.toggleIconStyle();
    EXPECT_EQ(icon.iconStyle(), AppIconStyle::Flat);
    EXPECT_EQ(icon.colors().first.rgba(), 0xFF00B8D4u);
    const std::set<QRgb> flat = solidColours(icon);
    // A set of exactly one entry shows that the second colour is gone from the drawing, not merely
    // less frequent.
    EXPECT_EQ(flat, (std::set<QRgb>{QColor(0xFF00B8D4).rgb()}));
}

TEST_F(ColorIconTest, ThemeToggleShowsTheOtherModeAndSwitches) {
    AnimationTimeScale::set(0);
    controller.onInit();
    ThemeToggleButton button(nullptr, &controller);
    // The tooltip names the mode a click leads to, so in the dark theme it offers the light one.
    EXPECT_EQ(button.toolTip(), QStringLiteral("Aydınlık moda geç"));
    button.setGeometry(400, 400, 40, 40);
    button.show();
    QTest::mouseClick(&button, Qt::LeftButton);
    EXPECT_FALSE(controller.isDark());
    EXPECT_EQ(button.toolTip(), QStringLiteral("Karanlık moda geç"));
}

TEST_F(ColorIconTest, ThemeIconTurnsOverItsTransition) {
    // The manual clock exists before the button and the toggle, so the transition runs on it from
    // its start.
    ManualAnimationDriver clock;
    controller.onInit();
    ThemeToggleButton button(nullptr, &controller);
    button.setGeometry(400, 400, 40, 40);
    button.show();
    controller.toggleTheme();
    // Half the progress after 140 ms means a transition of about 280 ms. Another 150 ms makes 290,
    // just past the end, so the progress must then be exactly 1.
    clock.advanceBy(140);
    EXPECT_NEAR(button.transitionProgress(), 0.5, 0.05);
    clock.advanceBy(150);
    EXPECT_DOUBLE_EQ(button.transitionProgress(), 1.0);
}

TEST_F(ColorIconTest, SoundToggleMutesAndUnmutes) {
    MemorySettingsBox soundBox;
    // The factory gives no player, so the test is about the muted state and the tooltip, without
    // any sound output.
    SoundService sounds(&soundBox, [](AppSound) { return nullptr; });
    sounds.onInit();
    SoundToggleButton button(nullptr, &sounds);
    EXPECT_EQ(button.toolTip(), QStringLiteral("Sesleri kapat"));
    button.setGeometry(400, 400, 40, 40);
    button.show();
    QTest::mouseClick(&button, Qt::LeftButton);
    EXPECT_TRUE(sounds.isMuted());
    EXPECT_EQ(button.toolTip(), QStringLiteral("Sesleri aç"));
}

TEST_F(ColorIconTest, IconStyleToggleFlipsTheStyle) {
    IconStyleToggleButton button(nullptr, &controller);
    EXPECT_EQ(button.toolTip(), QStringLiteral("İkonları düz renk yap"));
    button.setGeometry(400, 400, 40, 40);
    button.show();
    QTest::mouseClick(&button, Qt::LeftButton);
    // The controller starts in the gradient style, so a single click has to end in Flat.
    EXPECT_EQ(controller.iconStyle(), AppIconStyle::Flat);
    EXPECT_EQ(button.toolTip(), QStringLiteral("İkonları gradient yap"));
}
