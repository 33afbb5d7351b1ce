// The theme and icon-style preferences in the settings box.

#include "services/core/theme_controller.h"
#include "config/theme_resolver.h"
#include "design_test_fixture.h"
#include "services/core/memory_settings_box.h"
#include "services/core/settings_keys.h"

#include <QApplication>

namespace {

// The tests put values into an in-memory settings box, start a ThemeController on it with
// onInit(), and check what the controller, the global dark-mode answer and the application palette
// say. Toggles are then checked in the other direction, from the controller back into the box. The
// remaining tests cover a closed box, no box at all, and which of several controllers counts as
// active. In each test the box is declared before the controllers that point to it, so it outlives
// them.
const QString kDarkKey = QString::fromLatin1(SettingsKeys::kIsDarkTheme);
const QString kStyleKey = QString::fromLatin1(SettingsKeys::kIconStyle);

// Reads the palette of the whole application, so it shows that a theme was really installed and
// not just recorded in the controller.
QRgb windowColor() {
    return QApplication::palette().color(QPalette::Window).rgba();
}

struct StoredTheme {
    const char* name;
    QVariant stored;  // invalid: key absent
    bool dark;
};

void PrintTo(const StoredTheme& row, std::ostream* out) {
    *out << row.name;
}

class StoredThemeTable : public DesignTest, public ::testing::WithParamInterface<StoredTheme> {};

}  // namespace

TEST_P(StoredThemeTable, OnlyAnExplicitFalseSelectsLight) {
    MemorySettingsBox box;
    // An invalid variant stands for a missing key, so nothing is put in the box and the lookup
    // itself finds no entry.
    if (GetParam().stored.isValid()) {
        box.put(kDarkKey, GetParam().stored);
    }
    ThemeController controller(&box);
    controller.onInit();
    EXPECT_EQ(controller.isDark(), GetParam().dark);
    // isDarkNow() goes through the global resolver, so this checks that onInit() connected the
    // controller to it.
    EXPECT_EQ(isDarkNow(), GetParam().dark);
    QCoreApplication::processEvents();
    EXPECT_EQ(windowColor(), GetParam().dark ? 0xFF0B0D12u : 0xFFF0F4F8u);
}

// QVariant would convert both the text "false" and the number 0 to false. These rows therefore
// expect dark, which holds only if the stored type is checked as well as the value.
INSTANTIATE_TEST_SUITE_P(Values, StoredThemeTable,
                         ::testing::Values(StoredTheme{"absent", QVariant(), true},
                                           StoredTheme{"storedTrue", QVariant(true), true},
                                           StoredTheme{"storedFalse", QVariant(false), false},
                                           StoredTheme{"textFalse",
                                                       QVariant(QStringLiteral("false")), true},
                                           StoredTheme{"numberZero", QVariant(0), true}),
                         RowName());

namespace {

struct StoredStyle {
    const char* name;
    QVariant stored;
    AppIconStyle style;
};

void PrintTo(const StoredStyle& row, std::ostream* out) {
    *out << row.name;
}

class StoredStyleTable : public DesignTest, public ::testing::WithParamInterface<StoredStyle> {};

}  // namespace

TEST_P(StoredStyleTable, OnlyTheExactTextFlatSelectsFlat) {
    MemorySettingsBox box;
    if (GetParam().stored.isValid()) {
        box.put(kStyleKey, GetParam().stored);
    }
    ThemeController controller(&box);
    controller.onInit();
    EXPECT_EQ(controller.iconStyle(), GetParam().style);
}

// Anything but the lower-case text falls back to Gradient: "FLAT" differs in case, and true is not
// text.
INSTANTIATE_TEST_SUITE_P(
    Values, StoredStyleTable,
    ::testing::Values(
        StoredStyle{"absent", QVariant(), AppIconStyle::Gradient},
        StoredStyle{"flat", QVariant(QStringLiteral("flat")), AppIconStyle::Flat},
        StoredStyle{"capitals", QVariant(QStringLiteral("FLAT")), AppIconStyle::Gradient},
        StoredStyle{"gradient", QVariant(QStringLiteral("gradient")), AppIconStyle::Gradient},
        StoredStyle{"boolean", QVariant(true), AppIconStyle::Gradient}),
    RowName());

class ThemeControllerTest : public DesignTest {};

TEST_F(ThemeControllerTest, StartsDarkWithGradientIconsBeforeAndAfterAnEmptyLoad) {
    MemorySettingsBox box;
    ThemeController controller(&box);
    // The defaults hold from construction, before onInit() has read anything.
    EXPECT_TRUE(controller.isDark());
    EXPECT_EQ(controller.iconStyle(), AppIconStyle::Gradient);
    controller.onInit();
    EXPECT_TRUE(controller.isDark());
    EXPECT_EQ(controller.iconStyle(), AppIconStyle::Gradient);
    // Loading must not write the defaults back, so an absent preference stays absent.
    EXPECT_EQ(box.writeCount(), 0);
}

TEST_F(ThemeControllerTest, ToggleThemeSwitchesPaletteResolverAndStoredValue) {
    MemorySettingsBox box;
    ThemeController controller(&box);
    controller.onInit();
    int changes = 0;
    // Connected after onInit(), so only the two toggles below are counted.
    QObject::connect(&controller, &ThemeController::isDarkChanged, [&changes] { ++changes; });

    controller.toggleTheme();
    EXPECT_FALSE(controller.isDark());
    EXPECT_FALSE(isDarkNow());
    EXPECT_EQ(windowColor(), 0xFFF0F4F8u);
    // The box is written during the toggle itself, with no separate save step.
    EXPECT_EQ(box.get(kDarkKey), QVariant(false));

    controller.toggleTheme();
    EXPECT_TRUE(controller.isDark());
    EXPECT_EQ(windowColor(), 0xFF0B0D12u);
    EXPECT_EQ(box.get(kDarkKey), QVariant(true));
    EXPECT_EQ(changes, 2);
}

TEST_F(ThemeControllerTest, ToggleIconStyleStoresTheStyleName) {
    MemorySettingsBox box;
    ThemeController controller(&box);
    controller.onInit();
    QList<AppIconStyle> seen;
    QObject::connect(&controller, &ThemeController::iconStyleChanged,
                     [&seen](AppIconStyle s) { seen.append(s); });

    controller.toggleIconStyle();
    EXPECT_EQ(box.get(kStyleKey), QVariant(QStringLiteral("flat")));
    controller.toggleIconStyle();
    EXPECT_EQ(box.get(kStyleKey), QVariant(QStringLiteral("gradient")));
    // The signal carries the new style, in the order of the toggles: Gradient to Flat, then back.
    EXPECT_EQ(seen, (QList<AppIconStyle>{AppIconStyle::Flat, AppIconStyle::Gradient}));

    // A new controller on the same box reads the stored choice back.
    controller.toggleIconStyle();
    ThemeController next(&box);
    next.onInit();
    // The third toggle stored "flat". A new controller starts at Gradient, so Flat can only come
    // from the box.
    EXPECT_EQ(next.iconStyle(), AppIconStyle::Flat);
}

TEST_F(ThemeControllerTest, AClosedBoxKeepsDefaultsAndDropsWritesQuietly) {
    MemorySettingsBox box;
    // Light is stored first, so the dark answer after onInit() shows that a closed box is not
    // read.
    box.put(kDarkKey, false);
    box.setOpen(false);
    ThemeController controller(&box);
    controller.onInit();
    EXPECT_TRUE(controller.isDark());

    controller.toggleTheme();
    controller.toggleIconStyle();
    // The choice still changes in memory although it cannot be stored.
    EXPECT_FALSE(controller.isDark());
    EXPECT_EQ(controller.iconStyle(), AppIconStyle::Flat);
    // Opened again to look inside: the style key is absent, so the toggle made while the box was
    // closed left nothing behind and was not kept for later.
    box.setOpen(true);
    EXPECT_EQ(box.get(kDarkKey), QVariant(false));  // the value stored before closing
    EXPECT_FALSE(box.contains(kStyleKey));
}

TEST_F(ThemeControllerTest, WorksWithoutAnyBox) {
    // A null box is allowed: loading falls back to the defaults and toggling works in memory.
    ThemeController controller(nullptr);
    controller.onInit();
    controller.toggleTheme();
    EXPECT_FALSE(controller.isDark());
}

TEST_F(ThemeControllerTest, TheFirstInitialisedControllerIsActiveUntilDestroyed) {
    MemorySettingsBox box;
    {
        ThemeController first(&box);
        // Locals are destroyed in reverse order, so this one goes first and the active controller
        // last.
        ThemeController second(&box);
        first.onInit();
        second.onInit();
        // The first onInit() decides; a later one on another controller does not take over.
        EXPECT_EQ(ThemeController::active(), &first);
    }
    // Both controllers are gone here, and active() must not keep a pointer to either.
    EXPECT_EQ(ThemeController::active(), nullptr);
    // A destroyed controller leaves the default dark answer behind.
    EXPECT_TRUE(isDarkNow());
}
