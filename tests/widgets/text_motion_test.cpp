// The scrambling title and the counting number.

#include "config/app_text_styles.h"
#include "design_test_fixture.h"
#include "manual_animation_driver.h"
#include "widgets/animations/animated_count_text.h"
#include "widgets/animations/glitch_text.h"

#include <QRandomGenerator>

namespace {

// Every character is kept or drawn from the glyph set; spaces never move.
void expectScrambleOf(const QString& real, const QString& shown) {
    // Guards the indexing below. The assertion leaves only this helper, so the caller carries on
    // after a length mismatch.
    ASSERT_EQ(shown.size(), real.size());
    for (qsizetype i = 0; i < real.size(); ++i) {
        if (real[i] == QLatin1Char(' ')) {
            EXPECT_EQ(shown[i], QLatin1Char(' '));
        } else {
            // A drawn glyph can equal the real character, so the two cases are accepted together.
            EXPECT_TRUE(shown[i] == real[i] || GlitchText::glyphs().contains(shown[i]))
                << shown.toStdString();
        }
    }
}

}  // namespace

class TextMotionTest : public DesignTest {
protected:
    // Time moves only through advanceBy(). As a fixture member it exists before the texts a test
    // creates and outlives them.
    ManualAnimationDriver clock;
};

TEST_F(TextMotionTest, ScramblingKeepsSpacesAndDrawsFromTheFortyGlyphs) {
    EXPECT_EQ(GlitchText::glyphs().size(), 40);
    const QString title = QStringLiteral("ŞİRKET YÖNETİMİ  2");
    // A fixed seed makes the count the same on each run.
    QRandomGenerator random(7);
    int changed = 0;
    for (int i = 0; i < 200; ++i) {
        const QString shown = GlitchText::scrambled(title, random);
        expectScrambleOf(title, shown);
        for (qsizetype k = 0; k < title.size(); ++k) {
            // Counts visible differences, so a letter replaced by the same glyph does not count.
            changed += shown[k] != title[k] ? 1 : 0;
        }
    }
    // About half of the 15 letters change each time.
    EXPECT_GT(changed, 200 * 15 * 0.35);
    // The bounds are 1050 and 1950 around an expected 1500 out of 3000 letters; the three spaces
    // of the title never add to the count.
    EXPECT_LT(changed, 200 * 15 * 0.65);
}

TEST_F(TextMotionTest, TitleScramblesForSixTicksThenSettles) {
    const QString title = QStringLiteral("KULLANICI YÖNETİMİ");
    GlitchText text(title, AppTextStyles::sectionHeading());
    text.setGeometry(400, 400, 300, 30);
    text.show();
    // A tick lasts 50 ms, so the loop ends at 300 ms with the title still scrambled under the
    // rules of expectScrambleOf.
    for (int tick = 1; tick <= 6; ++tick) {
        clock.advanceBy(50);
        EXPECT_EQ(text.ticks(), tick);
        expectScrambleOf(title, text.text());
    }
    // The seventh step, at 350 ms, puts the real text back.
    clock.advanceBy(50);
    EXPECT_TRUE(text.isSettled());
    EXPECT_EQ(text.text(), title);
    // More time must not start the scrambling again.
    clock.advanceBy(200);
    EXPECT_EQ(text.text(), title);
}

TEST_F(TextMotionTest, HiddenTitleStopsScramblingAndShowsItsText) {
    const QString title = QStringLiteral("GİRİŞ");
    GlitchText text(title, AppTextStyles::sectionHeading());
    text.setGeometry(400, 400, 300, 30);
    text.show();
    // 60 ms is past the first tick but well short of settling, so hide() interrupts a running
    // scramble.
    clock.advanceBy(60);
    text.hide();
    EXPECT_EQ(text.text(), title);
    EXPECT_TRUE(text.isSettled());
}

TEST_F(TextMotionTest, CounterCountsUpAndEndsOnTheRoundedValue) {
    // 1234.6 tells rounding from truncation: the end must be 1235, not 1234. Before show() the
    // counter stands at 0.
    AnimatedCountText count(1234.6, AppTextStyles::cardTitle());
    EXPECT_EQ(count.text(), QStringLiteral("0"));
    count.setGeometry(400, 400, 100, 30);
    count.show();
    clock.advanceBy(100);
    // toInt() gives 0 for text that is not a plain integer, so the lower bound also catches a
    // malformed number.
    const int midway = count.text().toInt();
    EXPECT_GT(midway, 0);
    EXPECT_LT(midway, 1235);
    clock.advanceBy(450);
    EXPECT_EQ(count.text(), QStringLiteral("1235"));
}

TEST_F(TextMotionTest, CounterUsesItsFormatter) {
    // With a time scale of 0 the final value shows at once, without advancing the clock. It is set
    // before the counter is created, and the later setValue() jumps straight to its value too.
    AnimationTimeScale::set(0);
    AnimatedCountText count(1234.5, AppTextStyles::cardTitle(),
                            [](double v) { return QStringLiteral("%1 ₺").arg(v, 0, 'f', 2); });
    count.show();
    EXPECT_EQ(count.text(), QStringLiteral("1234.50 ₺"));
    count.setValue(10);
    EXPECT_EQ(count.text(), QStringLiteral("10.00 ₺"));
}
