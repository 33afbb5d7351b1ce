// Swapping whole screens.

#include "widgets/animations/screen_switcher.h"
#include "design_test_fixture.h"
#include "manual_animation_driver.h"
#include "support/in_view.h"

#include <QImage>
#include <QPainter>
#include <QPointer>
#include <QTest>

namespace {

// Also used in the middle of a transition, to change a screen's look without replacing it.
void setFill(QWidget* widget, const QColor& color) {
    QPalette palette = widget->palette();
    palette.setColor(QPalette::Window, color);
    widget->setPalette(palette);
}

QWidget* filled(const QColor& color) {
    auto* widget = new QWidget;
    // Without this a plain child widget does not paint its own Window colour, and the screen would
    // be see-through.
    widget->setAutoFillBackground(true);
    setFill(widget, color);
    return widget;
}

// Red with a blue corner at its top left; counts how often it is drawn.
class CornerScreen : public QWidget {
public:
    // Lets a test prove that a switch did not draw the screen again.
    int paints = 0;

protected:
    void paintEvent(QPaintEvent*) override {
        ++paints;
        QPainter painter(this);
        painter.fillRect(rect(), Qt::red);
        painter.fillRect(0, 0, 10, 10, Qt::blue);
    }
};

// Transparent but for a blue square at `spot`.
class SquareScreen : public QWidget {
public:
    QPoint spot{20, 20};

protected:
    void paintEvent(QPaintEvent*) override {
        // Nothing is painted outside the square, so whatever else shows there comes from beneath
        // it or from a picture not cleared.
        QPainter(this).fillRect(QRect(spot, QSize(60, 60)), Qt::blue);
    }
};

// Leaves room for the blending of a fade that has not quite ended.
bool isBlue(const QColor& c) {
    return c.blue() > 200 && c.red() < 60 && c.green() < 60;
}

}  // namespace

class ScreenSwitcherTest : public DesignTest {
protected:
    // What the switcher shows at its centre, pictures of screens included.
    QColor shownAtCentre() {
        const QImage image = switcher.grab().toImage();
        return image.pixelColor(image.rect().center());
    }

    void SetUp() override {
        DesignTest::SetUp();
        switcher.setGeometry(400, 400, 320, 200);
        switcher.show();
    }

    // Declared before the switcher so that it outlives the switcher's animations.
    ManualAnimationDriver clock;
    ScreenSwitcher switcher;
};

TEST_F(ScreenSwitcherTest, TheFirstScreenAppearsWithoutTransition) {
    auto* dashboard = new QWidget;
    // There is no earlier screen to fade from, so this one takes the full area at once, with no
    // effect left on it.
    switcher.setScreen(dashboard, QStringLiteral("MainPanel"));
    EXPECT_EQ(switcher.currentScreen(), dashboard);
    EXPECT_FALSE(switcher.isSwitching());
    EXPECT_EQ(dashboard->graphicsEffect(), nullptr);
    EXPECT_EQ(dashboard->geometry(), switcher.rect());
}

TEST_F(ScreenSwitcherTest, ANewKeyCrossFadesAndDropsTheOldScreen) {
    // The QPointer turns null when the switcher deletes the screen, which the test waits to see.
    QPointer<QWidget> old = filled(Qt::red);
    switcher.setScreen(old, QStringLiteral("MainPanel"));
    auto* users = filled(Qt::blue);
    switcher.setScreen(users, QStringLiteral("UserCrudPage"));
    EXPECT_EQ(switcher.outgoingCount(), 1);
    EXPECT_TRUE(switcher.isSwitching());
    // At time zero the incoming opacity is 0, so the old picture alone is seen.
    EXPECT_EQ(shownAtCentre(), QColor(Qt::red)) << "the old screen's picture, nothing of the new";
    EXPECT_FALSE(inView(users)) << "drawn from a picture of it while it comes in";

    // Halfway through the 200 ms fade out, and under a third of the 340 ms fade in. The old widget
    // is already gone while its picture still fades.
    clock.advanceBy(100);
    EXPECT_TRUE(old.isNull());  // only its snapshot fades out
    QColor shown = shownAtCentre();
    EXPECT_GT(shown.blue(), 128) << "mostly the new screen";
    EXPECT_GT(shown.blue(), shown.red());
    // Each frame takes a fresh picture: what changes inside shows at once.
    setFill(users, Qt::green);
    shown = shownAtCentre();
    EXPECT_GT(shown.green(), 128);
    EXPECT_LT(shown.blue(), 64);
    switcher.resize(360, 220);
    EXPECT_FALSE(inView(users)) << "still drawn from its picture after a resize";

    // 220 ms in all, so the outgoing picture is dropped while the new screen is still coming in.
    // The next step reaches 360 ms and ends that too, after which the real widget is drawn again.
    clock.advanceBy(120);
    EXPECT_EQ(switcher.outgoingCount(), 0);  // 200 ms out
    clock.advanceBy(140);
    EXPECT_FALSE(switcher.isSwitching());  // 340 ms in
    EXPECT_EQ(users->geometry(), switcher.rect());
    EXPECT_TRUE(inView(users));
    EXPECT_EQ(users->graphicsEffect(), nullptr);
    EXPECT_EQ(shownAtCentre(), QColor(Qt::green));
}

TEST(ScreenSwitcherShown, TheOldScreenFadesFromWhatTheWindowShowedWithoutBeingDrawnAgain) {
    ManualAnimationDriver clock;
    QWidget window;
    window.resize(480, 360);
    auto* switcher = new ScreenSwitcher(&window);
    // The offset exposes a picture copied from the wrong place: taken from the window's own
    // corner, it would not have the blue corner at (3, 3).
    switcher->setGeometry(30, 40, 320, 200);  // away from the window's corner
    QPointer<CornerScreen> old = new CornerScreen;
    switcher->setScreen(old, QStringLiteral("MainPanel"));
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    // The screen must have been drawn once, or there would be no shown picture to fade from.
    ASSERT_TRUE(QTest::qWaitFor([&] { return old->paints > 0; }));
    const int paints = old->paints;

    switcher->setScreen(new QWidget, QStringLiteral("UserCrudPage"));
    // The clock has not moved, so the old screen must still exist for its paint count to be read.
    ASSERT_TRUE(old);
    EXPECT_EQ(old->paints, paints);
    const QImage shown = switcher->grab().toImage();
    // (3, 3) lies inside the 10-pixel blue corner and (12, 12) just outside it, so a shift of a
    // few pixels would show.
    EXPECT_EQ(shown.pixelColor(3, 3), QColor(Qt::blue)) << "the picture lies where the screen was";
    EXPECT_EQ(shown.pixelColor(12, 12), QColor(Qt::red));
    EXPECT_EQ(shown.pixelColor(shown.rect().center()), QColor(Qt::red));
}

TEST(ScreenSwitcherShown, PicturesKeptForTheNextSwitchHoldOnlyWhatIsShownNow) {
    ManualAnimationDriver clock;
    QWidget window;
    window.resize(480, 360);
    auto* switcher = new ScreenSwitcher(&window);
    switcher->setGeometry(0, 0, 400, 300);
    switcher->setScreen(new CornerScreen, QStringLiteral("MainPanel"));
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    // Repaints at once, so that the window holds the red screen before the switch takes its
    // picture.
    window.repaint();

    auto* square = new SquareScreen;
    switcher->setScreen(square, QStringLiteral("UserCrudPage"));
    clock.advanceBy(100);
    QImage shown = switcher->grab().toImage();
    EXPECT_TRUE(isBlue(shown.pixelColor(50, 50)));
    // The square moves from 20–79 on both axes to x 200–259 and y 100–159. (50, 50) is thus inside
    // the old place alone and (230, 130) inside the new one, both far enough from the edges for
    // the slight scaling of the transition.
    square->spot = QPoint(200, 100);
    square->update();
    shown = switcher->grab().toImage();
    EXPECT_FALSE(isBlue(shown.pixelColor(50, 50)))
        << "the last frame's square is gone from the incoming picture";
    EXPECT_TRUE(isBlue(shown.pixelColor(230, 130)));

    // 500 ms in all, beyond both fades, so the next switch starts from rest.
    clock.advanceBy(400);
    ASSERT_FALSE(switcher->isSwitching());
    window.repaint();
    // The red screen's snapshot is the memory this one is copied into.
    switcher->setScreen(new QWidget, QStringLiteral("AuditScreen"));
    shown = switcher->grab().toImage();
    EXPECT_TRUE(isBlue(shown.pixelColor(230, 130)));
    // Red here would be left over from the first screen's snapshot, and blue from the square's
    // earlier place.
    EXPECT_NE(shown.pixelColor(50, 50), QColor(Qt::red));
    EXPECT_FALSE(isBlue(shown.pixelColor(50, 50)));
}

TEST_F(ScreenSwitcherTest, TheSameKeyReplacesTheScreenAtOnce) {
    switcher.setScreen(new QWidget, QStringLiteral("UserCrudPage"));
    auto* fresh = new QWidget;
    // The key decides, not the widget: a different widget under the same key is swapped in without
    // a fade or a picture of the old one.
    switcher.setScreen(fresh, QStringLiteral("UserCrudPage"));
    EXPECT_EQ(switcher.outgoingCount(), 0);
    EXPECT_FALSE(switcher.isSwitching());
    EXPECT_EQ(fresh->graphicsEffect(), nullptr);
}

TEST_F(ScreenSwitcherTest, SwitchCurvesRunFromNothingToFull) {
    // Both curves give nothing at 0 and full at 1, so a screen leaves by running its value from 1
    // down to 0.
    EXPECT_NEAR(ScreenSwitcher::incomingOpacity(0), 0, 1e-6);
    EXPECT_NEAR(ScreenSwitcher::incomingOpacity(1), 1, 1e-6);
    EXPECT_NEAR(ScreenSwitcher::outgoingOpacity(1), 1, 1e-6);
    EXPECT_NEAR(ScreenSwitcher::outgoingOpacity(0), 0, 1e-6);
    // The scale starts just below full size: 320 pixels are drawn as about 315.
    EXPECT_DOUBLE_EQ(ScreenSwitcher::scaleFor(0), 0.985);
    EXPECT_DOUBLE_EQ(ScreenSwitcher::scaleFor(1), 1.0);
}
