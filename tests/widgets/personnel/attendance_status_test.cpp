// The attendance status codes in words and colour, and their chip following a
// theme switch.

#include "models/personnel/attendance_status.h"

#include <gtest/gtest.h>

#include <QApplication>

#include "config/app_theme.h"
#include "config/app_theme_installer.h"
#include "config/theme_resolver.h"
#include "support/gtest_printers.h"
#include "widgets/personnel/attendance_status_chip.h"

namespace {

// Checks how attendance codes become a label, a badge text, a colour and a lateness flag, and how
// a chip showing one reacts to a theme switch. The table of codes runs under the dark theme. The
// chip tests switch the theme while the chips exist, then put the dark one back. A missing or
// unknown code takes the theme's neutral grey, the one colour here that differs between themes.
const QColor kDarkGrey = QColor::fromRgb(0x8A9BBA);
const QColor kLightGrey = QColor::fromRgb(0x4A5568);

struct StatusCase {
    std::optional<QString> code;
    // An unknown code is its own label and badge; a missing one has no label, though its badge
    // still has a text.
    std::optional<QString> label;
    QString badge;
    QColor darkColor;
    bool late;
};

class AttendanceStatusCodes : public testing::TestWithParam<StatusCase> {};

TEST_P(AttendanceStatusCodes, GiveTheirWordsColourAndLateness) {
    const StatusCase& c = GetParam();
    EXPECT_EQ(AttendanceStatus::label(c.code), c.label);
    EXPECT_EQ(AttendanceStatus::badge(c.code), c.badge);
    EXPECT_EQ(AttendanceStatus::color(c.code), c.darkColor);
    EXPECT_EQ(AttendanceStatus::isLate(c.code), c.late);
}

INSTANTIATE_TEST_SUITE_P(
    , AttendanceStatusCodes,
    testing::Values(
        // Matching is exact: a lower-case code is an unknown one.
        StatusCase{u"late"_qs, u"late"_qs, u"late"_qs, kDarkGrey, false},
        StatusCase{std::nullopt, std::nullopt, u"BELİRSİZ"_qs, kDarkGrey, false},
        StatusCase{QString(), QString(), QString(), kDarkGrey, false},
        StatusCase{u"LATE_AND_EARLY_EXIT"_qs, u"Geç + Erken Çıkış"_qs, u"GEÇ + ERKEN ÇIKIŞ"_qs,
                   QColor::fromRgb(0xE65100), true},
        StatusCase{u"EARLY_EXIT"_qs, u"Erken Çıkış"_qs, u"ERKEN ÇIKIŞ"_qs,
                   QColor::fromRgb(0xEF5350), false},
        // The dotted capital İ is kept, which a C-locale upper-casing would lose.
        StatusCase{u"WORKED_ON_LEAVE"_qs, u"İzinde Çalışma"_qs, u"İZİNDE ÇALIŞMA"_qs,
                   QColor::fromRgb(0x546E7A), false},
        StatusCase{u"ABSENT"_qs, u"Gelmedi"_qs, u"GELMEDİ"_qs, QColor::fromRgb(0xB71C1C), false}));

class AttendanceStatusChipTest : public testing::Test {
protected:
    // The resolver and the installed theme outlive a test, so without this the next one would
    // start in the light theme.
    void TearDown() override {
        resetThemeResolver();
        installAppTheme(getAppTheme());
    }

    static void switchToLight() {
        // Resolver and installed theme are switched together, so that both say light;
        // processEvents then lets the chips hear of it.
        setThemeResolver([] { return false; });
        installAppTheme(getAppLightTheme());
        QApplication::processEvents();
    }
};

TEST_F(AttendanceStatusChipTest, OnlyTheNeutralGreyFollowsAThemeSwitch) {
    AttendanceStatusChip unknown(u"HOLIDAY"_qs);
    AttendanceStatusChip late(u"LATE"_qs);
    AttendanceStatusChip absent(std::nullopt);
    EXPECT_EQ(unknown.text(), u"HOLIDAY"_qs);
    EXPECT_EQ(absent.text(), u"BELİRSİZ"_qs);
    EXPECT_EQ(unknown.color(), kDarkGrey);

    switchToLight();
    EXPECT_EQ(unknown.color(), kLightGrey);
    EXPECT_EQ(absent.color(), kLightGrey);
    // A known status keeps its colour in both themes.
    EXPECT_EQ(late.color(), QColor::fromRgb(0xE65100));
    EXPECT_EQ(AttendanceStatus::color(u"COMPLIANT"_qs), QColor::fromRgb(0x2E7D32));
}

}  // namespace
