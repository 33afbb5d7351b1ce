// The small controls Qt lacks: elided text, the switch, choice chips, the
// segmented control and the expansion tile.

#include "component_test_fixture.h"
#include "config/app_text_styles.h"
#include "config/app_tokens.h"
#include "widgets/app_choice_chip.h"
#include "widgets/app_expansion_tile.h"
#include "widgets/app_segmented_control.h"
#include "widgets/app_switch.h"
#include "widgets/elided_label.h"
#include "widgets/linear_progress_bar.h"

#include <QSignalSpy>
#include <QTest>

// These cases drive each small control directly, without a page around it: they build it on the
// stack, send real mouse and key events where it takes input, and then read its public state.
// Movement follows the fixture's clock, so a case advances that clock by a control's own duration
// constant and looks at the state before, during and after. The label cases need no clock, because
// wrapping, elision and measures follow from text, style, width and line limit alone. Signal spies
// count changes, which also shows that input without effect reports nothing.
class SmallControlsTest : public ComponentTest {};

// One text with its limits and the expected outcome. A maximumLines of 0 means no limit: the
// "no_limit" row expects five lines at width 60 and no ellipsis. The expected counts depend on the
// font of bodyMd, so a change of that style can move them.
struct ElisionRow {
    std::string name;
    QString text;
    int maximumLines;
    int width;
    int shownLines;
    bool elided;
};

class ElisionTest : public SmallControlsTest, public ::testing::WithParamInterface<ElisionRow> {};

TEST_P(ElisionTest, TextWrapsUpToItsLinesAndEndsInAnEllipsis) {
    const ElisionRow& row = GetParam();
    ElidedLabel label(row.text, AppTextStyles::bodyMd(), row.maximumLines);
    label.resize(row.width, 100);
    EXPECT_EQ(label.shownLines().size(), row.shownLines)
        << label.shownLines().join('|').toStdString();
    EXPECT_EQ(label.isElided(), row.elided);
    if (row.elided) {
        // Elision must end in the single character U+2026; three full stops would fail here.
        EXPECT_TRUE(label.shownLines().last().endsWith(QChar(0x2026)));
    }
    const QFontMetricsF metrics(AppTextStyles::bodyMd().font);
    for (const QString& line : label.shownLines()) {
        // Every shown line must fit, the cut one with its ellipsis included. The half pixel allows
        // for fractional advances when the label lays out to a whole width.
        EXPECT_LE(metrics.horizontalAdvance(line), row.width + 0.5);
    }
}

// Width is not the only cause of a cut. In "line_breaks_count" the text is far narrower than 300,
// but its two line breaks make three lines against a limit of two, so the second shown line
// carries the ellipsis.
INSTANTIATE_TEST_SUITE_P(
    Texts, ElisionTest,
    ::testing::Values(
        ElisionRow{"short_single_line", QStringLiteral("Kısa"), 1, 200, 1, false},
        ElisionRow{"long_single_line",
                   QStringLiteral("Bu satır verilen genişliğe sığmayacak kadar uzun"), 1, 120, 1,
                   true},
        ElisionRow{"wraps_within_two_lines", QStringLiteral("iki satıra sığan bir metin"), 2, 120,
                   2, false},
        ElisionRow{"cut_after_two_lines",
                   QStringLiteral("bir iki üç dört beş altı yedi sekiz dokuz on on bir on iki"), 2,
                   90, 2, true},
        ElisionRow{"line_breaks_count", QStringLiteral("bir\niki\nüç"), 2, 300, 2, true},
        ElisionRow{"no_limit", QStringLiteral("bir iki üç dört beş altı yedi sekiz dokuz on"), 0,
                   60, 5, false}),
    RowName());

TEST_F(SmallControlsTest, ElidedLabelNeverReadsMarkup) {
    ElidedLabel label(QStringLiteral("<b>kalın</b> &amp; <img src=x>"), AppTextStyles::bodyMd(), 1);
    // At its own size hint the label must show the whole text on one line, so the comparison below
    // sees tags and entities exactly as they were given.
    label.resize(label.sizeHint());
    EXPECT_EQ(label.shownLines(), QStringList{QStringLiteral("<b>kalın</b> &amp; <img src=x>")});
    // The line height of the style spaces the lines.
    AppTextStyle tall = AppTextStyles::bodyMd();
    tall.lineHeight = 2.0;
    ElidedLabel spaced(QStringLiteral("bir\niki"), tall, 0);
    // The style's lineHeight multiplies the pixel size: two lines at factor 2.0 take 2 * 2 *
    // pixelSize, so a 14 pixel font would give 56.
    EXPECT_EQ(spaced.heightForWidth(300), 2 * 2 * tall.font.pixelSize());
}

// The label keeps its measures between layout passes; each change that moves
// them is measured afresh, at a width already asked for too.
TEST_F(SmallControlsTest, ElidedLabelMeasuresFollowItsTextStyleAndLines) {
    const QString shortText = QStringLiteral("bir iki");
    const QString longText = QStringLiteral("bir iki üç dört beş altı yedi sekiz dokuz on on bir");
    ElidedLabel label(shortText, AppTextStyles::bodyMd(), 0);
    const int width = 80;
    // Asking now fills the measure for width 80. Later calls repeat that width on purpose, since a
    // stale kept value would only show at a width already asked for.
    const int oneLine = label.heightForWidth(width);
    const int shortWidth = label.sizeHint().width();

    label.setText(longText);
    EXPECT_GT(label.heightForWidth(width), oneLine);
    EXPECT_GT(label.sizeHint().width(), shortWidth);
    const int longHeight = label.heightForWidth(width);

    label.setMaximumLines(2);
    EXPECT_LT(label.heightForWidth(width), longHeight);
    // Going back to no limit must give the full height again, so the limit may not leave a
    // shortened measure behind.
    label.setMaximumLines(0);
    EXPECT_EQ(label.heightForWidth(width), longHeight);

    AppTextStyle large = AppTextStyles::bodyMd();
    large.font.setPixelSize(large.font.pixelSize() * 2);
    const int normalWidth = label.sizeHint().width();
    label.setTextStyle(large);
    EXPECT_GT(label.sizeHint().width(), normalWidth);
    EXPECT_GT(label.heightForWidth(width), longHeight);

    // Text and style return to their first values together, and both measures must match the first
    // ones exactly, not just shrink.
    label.setText(shortText);
    label.setTextStyle(AppTextStyles::bodyMd());
    EXPECT_EQ(label.heightForWidth(width), oneLine);
    EXPECT_EQ(label.sizeHint().width(), shortWidth);
}

TEST_F(SmallControlsTest, SwitchSlidesToItsNewValue) {
    AppSwitch toggle(false);
    toggle.show();
    QSignalSpy toggled(&toggle, &QAbstractButton::toggled);
    QTest::mouseClick(&toggle, Qt::LeftButton);
    EXPECT_TRUE(toggle.isChecked());
    EXPECT_EQ(toggled.count(), 1);
    // The value flips with the click, while the knob has not moved yet: position() runs from 0 to
    // 1 only as the clock advances.
    EXPECT_DOUBLE_EQ(toggle.position(), 0.0);
    clock.advanceBy(AppSwitch::kSlideMs / 2);
    EXPECT_GT(toggle.position(), 0.0);
    EXPECT_LT(toggle.position(), 1.0);
    // Half the slide has already passed, so this goes well beyond its end; the position must stop
    // at exactly 1.0.
    clock.advanceBy(AppSwitch::kSlideMs);
    EXPECT_DOUBLE_EQ(toggle.position(), 1.0);
    toggle.setEnabled(false);
    QTest::mouseClick(&toggle, Qt::LeftButton);
    EXPECT_TRUE(toggle.isChecked());
}

TEST_F(SmallControlsTest, ChoiceChipTogglesAndMakesRoomForItsTick) {
    AppChoiceChip chip(QStringLiteral("Aktif"));
    chip.show();
    // Taken while unchecked, because the size hint itself must grow on checking for a layout to
    // give the tick its room.
    const int plain = chip.sizeHint().width();
    QTest::mouseClick(&chip, Qt::LeftButton);
    EXPECT_TRUE(chip.isChecked());
    EXPECT_GT(chip.sizeHint().width(), plain);
}

TEST_F(SmallControlsTest, SegmentedControlChoosesByClickAndArrowKeys) {
    AppSegmentedControl control(
        {QStringLiteral("Gün"), QStringLiteral("Hafta"), QStringLiteral("Ay")});
    control.resize(control.sizeHint());
    control.show();
    QSignalSpy changed(&control, &AppSegmentedControl::currentIndexChanged);
    EXPECT_EQ(control.currentIndex(), 0);
    QTest::mouseClick(&control, Qt::LeftButton, {}, control.segmentRect(2).center().toPoint());
    EXPECT_EQ(control.currentIndex(), 2);
    QTest::keyClick(&control, Qt::Key_Right);  // already the last one
    EXPECT_EQ(control.currentIndex(), 2);
    QTest::keyClick(&control, Qt::Key_Left);
    EXPECT_EQ(control.currentIndex(), 1);
    // Segment 1 is already chosen by the Left key, so this click changes nothing. The two signals
    // counted are 0 to 2 and 2 to 1; the Right key at the end adds none.
    QTest::mouseClick(&control, Qt::LeftButton, {}, control.segmentRect(1).center().toPoint());
    EXPECT_EQ(changed.count(), 2);
    // Without segments there is no valid index, so callers get -1, not 0.
    EXPECT_EQ(AppSegmentedControl(QStringList()).currentIndex(), -1);
}

TEST_F(SmallControlsTest, ExpansionTileOpensToItsContentsHeight) {
    auto* content = new QWidget;
    content->setFixedHeight(120);
    AppExpansionTile tile(QStringLiteral("Ayrıntılar"), content);
    tile.resize(300, tile.sizeHint().height());
    tile.show();
    EXPECT_EQ(tile.height(), AppExpansionTile::kHeaderHeight);
    EXPECT_FALSE(content->isVisible());
    QSignalSpy changed(&tile, &AppExpansionTile::expansionChanged);
    QTest::mouseClick(&tile, Qt::LeftButton, {}, QPoint(20, 20));
    EXPECT_TRUE(tile.isExpanded());
    // The extra 20 ms puts the clock past the last frame, so the height is the final one: header
    // plus the content's fixed 120.
    clock.advanceBy(AppExpansionTile::kAnimationMs + 20);
    EXPECT_EQ(tile.height(), AppExpansionTile::kHeaderHeight + 120);
    EXPECT_TRUE(content->isVisible());
    // Clicks in the content do not close it.
    QTest::mouseClick(&tile, Qt::LeftButton, {}, QPoint(20, AppExpansionTile::kHeaderHeight + 30));
    EXPECT_TRUE(tile.isExpanded());
    QTest::keyClick(&tile, Qt::Key_Space);
    clock.advanceBy(AppExpansionTile::kAnimationMs + 20);
    EXPECT_EQ(tile.height(), AppExpansionTile::kHeaderHeight);
    // One signal for opening and one for closing; the click inside the content must not have sent
    // a pair of its own.
    EXPECT_EQ(changed.count(), 2);
}

TEST_F(SmallControlsTest, ProgressBarTakesTheAccentOfTheThemeShownUnlessGivenAColour) {
    bool dark = true;
    setThemeResolver([&dark] { return dark; });
    LinearProgressBar bar(6);
    EXPECT_EQ(bar.color(), AppTokens::accentReadable(true));
    // Only the captured flag changes and nothing is called on the bar, so color() has to follow
    // the theme at the time it is asked.
    dark = false;
    EXPECT_EQ(bar.color(), AppTokens::accentReadable(false));
    bar.setColor(QColor::fromRgba(0xFFFF5370));
    // Once a colour is set, it wins over the accent and a theme change no longer moves it.
    dark = true;
    EXPECT_EQ(bar.color(), QColor::fromRgba(0xFFFF5370));
}
