// Depth background, pulse glow, orbit loader and the animated icon.

#include "config/app_colors.h"
#include "design_test_fixture.h"
#include "manual_animation_driver.h"
#include "util/clock.h"
#include "widgets/animated_desktop_icon.h"
#include "widgets/animations/depth_effect.h"
#include "widgets/app_loader.h"
#include "widgets/depth_background.h"
#include "widgets/depth_painter.h"
#include "widgets/orbit_loader.h"
#include "widgets/pulse_glow.h"

#include <QPainter>
#include <QThreadPool>
#include <QVBoxLayout>

#include <chrono>
#include <cmath>
#include <functional>
#include <memory>
#include <numbers>

namespace {

// A new QImage holds uninitialised memory, so it is filled before use. Starting from full
// transparency means that an alpha read back later comes from the painting under test alone.
QImage canvas(QSize size) {
    QImage image(size, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    return image;
}

// Lets the pictures being made on workers come to their backgrounds.
void letStepsArrive() {
    // The order matters: waiting first makes sure each worker has finished and posted its result,
    // and sending the posted events then delivers those results to the widgets on this thread. The
    // other way round, a picture finished during the wait would stay undelivered.
    QThreadPool::globalInstance()->waitForDone();
    QCoreApplication::sendPostedEvents();
}

// A pixel that lies on a grid line of a 360 × 200 area (the bottom line).
constexpr QPoint kOnGridLine(180, 199);

}  // namespace

// Frame-driven motion runs on `clock`; the slow ambient loops step on the
// application clock, `time`.
class AmbientTest : public DesignTest {
protected:
    // The two clocks are independent, so a test can move one and show that the other kind of
    // motion stands still. This one is advanced in milliseconds, `time` in microseconds.
    ManualAnimationDriver clock;
    ManualClock time{1710504000LL * 1000000};
    // Declared after `time`, so it is built once that clock exists and is destroyed before it. The
    // application clock therefore refers to a living object throughout.
    ScopedClock current{time};
};

// The cycle has 28 steps, so one step is 1/28 of the phase and lasts 1000 ms. Phases are rounded
// down to the step they have reached, not to the nearest one.
TEST_F(AmbientTest, PhaseMovesOneStepASecond) {
    constexpr double step = 1.0 / DepthPainter::kPhaseSteps;
    EXPECT_DOUBLE_EQ(step * DepthBackground::kCycleMs, 1000.0);
    EXPECT_DOUBLE_EQ(DepthPainter::quantizedPhase(0.0), 0.0);
    EXPECT_DOUBLE_EQ(DepthPainter::quantizedPhase(step * 0.99), 0.0);
    // The small excess keeps the input on the upper side of the step's edge in spite of
    // floating-point rounding.
    EXPECT_DOUBLE_EQ(DepthPainter::quantizedPhase(step + 1e-9), step);
    // 0.9999 of 28 steps is 27.997, which rounds down to step 27. The phase does not reach 1.0
    // before the cycle wraps.
    EXPECT_DOUBLE_EQ(DepthPainter::quantizedPhase(0.9999), 1.0 - step);
}

TEST_F(AmbientTest, LightModeHasFainterBlobsAndNoGrid) {
    EXPECT_TRUE(DepthPainter::forMode(true, 0).grid);
    EXPECT_FALSE(DepthPainter::forMode(false, 0).grid);

    QImage dark = canvas(QSize(360, 200));
    QImage light = canvas(QSize(360, 200));
    {
        QPainter p(&dark);
        DepthPainter::paint(p, QSizeF(360, 200), DepthPainter::forMode(true, 0));
    }
    {
        QPainter p(&light);
        DepthPainter::paint(p, QSizeF(360, 200), DepthPainter::forMode(false, 0));
    }
    // A blob's own centre is the point to compare, and both modes place it there at phase 0. The
    // light blob must be weaker but still present, hence the second check against zero.
    const QPoint blobA = DepthPainter::blobACenter(QSizeF(360, 200), 0).toPoint();
    EXPECT_GT(dark.pixelColor(blobA).alpha(), light.pixelColor(blobA).alpha());
    EXPECT_GT(light.pixelColor(blobA).alpha(), 0);

    // The grid adds to the dark picture only.
    QImage blobsOnly = canvas(QSize(360, 200));
    {
        QPainter p(&blobsOnly);
        DepthPainter::paintBlobs(p, QSizeF(360, 200), DepthPainter::forMode(true, 0));
    }
    // The same blobs without the grid are the reference: whatever differs at a pixel on a grid
    // line must come from the rest of the full painting.
    EXPECT_NE(dark.pixel(kOnGridLine), blobsOnly.pixel(kOnGridLine));
    // Painting the light mode's grid over a finished light picture must leave every pixel as it
    // was. The copy is implicitly shared and gets pixels of its own only when it is painted on.
    QImage lightGrid = light;
    {
        QPainter p(&lightGrid);
        DepthPainter::paintGrid(p, QSizeF(360, 200), DepthPainter::forMode(false, 0));
    }
    EXPECT_EQ(lightGrid, light);
}

TEST_F(AmbientTest, BlobsDriftWithThePhase) {
    // A round size makes the fractions easy to read: at phase 0 blob A stands at 0.22 of the width
    // and 0.28 of the height, which gives (220, 140). A quarter of the cycle later its x has moved
    // to 0.38 of the width.
    const QSizeF area(1000, 500);
    EXPECT_EQ(DepthPainter::blobACenter(area, 0), QPointF(220, 140));
    const QPointF quarter = DepthPainter::blobACenter(area, 0.25);
    EXPECT_NEAR(quarter.x(), 1000 * 0.38, 1e-9);
    EXPECT_NEAR(DepthPainter::blobBCenter(area, 0).x(), 1000 * 0.94, 1e-9);
    EXPECT_NEAR(DepthPainter::blobBCenter(area, 0).y(), 500 * 0.78, 1e-9);
}

TEST_F(AmbientTest, AnEmptyAreaPaintsNothing) {
    QImage image = canvas(QSize(10, 10));
    // The copy shares its data with `image` until painting starts, when QImage detaches, so it
    // keeps the untouched pixels for the comparison.
    const QImage before = image;
    QPainter p(&image);
    // Zero width, zero height and a negative width each count as empty on their own. The vignette
    // is called separately to hold it to the same rule.
    for (const QSizeF& size : {QSizeF(0, 100), QSizeF(100, 0), QSizeF(-5, 10)}) {
        DepthPainter::paint(p, size, DepthPainter::forMode(true, 0.3));
        DepthPainter::paintVignette(p, size, true);
    }
    // The painter is ended before the image is compared, so that no painting is still open on it.
    p.end();
    EXPECT_EQ(image, before);

    // There is nothing to compare for a widget without an area. This part passes if showing it and
    // handling its events completes normally.
    DepthBackground background;
    background.resize(0, 0);
    background.show();
    QCoreApplication::processEvents();
}

TEST_F(AmbientTest, BackgroundRunsWhileShownAndFollowsTheMode) {
    DepthBackground background;
    background.setGeometry(400, 400, 300, 200);
    EXPECT_TRUE(background.isDark());
    background.show();
    EXPECT_TRUE(background.isRunning());
    // One and a half seconds lie between the first and second step, so the phase shows that a
    // started step does not count until it is complete.
    time.advance(1'500'000);
    EXPECT_DOUBLE_EQ(background.phase(), 1.0 / 28);  // 1.5 s of 28 s, in 1 s steps

    // The resolver answers whether the mode is dark. It is replaced before the theme is installed,
    // so anything that reacts to the new theme already gets the light answer. The existing
    // background must follow without being built again.
    setThemeResolver([] { return false; });
    installAppTheme(getAppLightTheme());
    EXPECT_FALSE(background.isDark());
    background.hide();
    EXPECT_FALSE(background.isRunning());
}

TEST_F(AmbientTest, OrbitArcsTurnOppositeWaysFromAngleZero) {
    EXPECT_DOUBLE_EQ(OrbitLoader::outerStartAngle(0), 0.0);
    EXPECT_DOUBLE_EQ(OrbitLoader::innerStartAngle(0), 0.0);
    EXPECT_GT(OrbitLoader::outerStartAngle(0.1), 0.0);
    EXPECT_LT(OrbitLoader::innerStartAngle(0.1), 0.0);
    // The inner arc turns 1.6 times as fast as the outer one and the other way: when the outer
    // stands at angle a, the inner stands at -1.6a.
    EXPECT_NEAR(OrbitLoader::innerStartAngle(0.1), -1.6 * OrbitLoader::outerStartAngle(0.1), 1e-12);

    // At t = 0 the outer arc begins at three o'clock and runs clockwise.
    QImage image = canvas(QSize(44, 44));
    {
        QPainter p(&image);
        OrbitLoader::paint(p, QSizeF(44, 44), 0, QColor(Qt::red));
    }
    // The high threshold lets only the solid part of an arc count, not a soft edge. The centre is
    // at (22, 22) and y grows downwards, so a clockwise arc starting at three o'clock covers y =
    // 24 and leaves y = 19 free.
    const auto strong = [&](QPoint at) { return image.pixelColor(at).alpha() > 200; };
    EXPECT_TRUE(strong(QPoint(42, 24)));   // just below three o'clock
    EXPECT_FALSE(strong(QPoint(42, 19)));  // just above it
}

TEST_F(AmbientTest, LoaderTakesTheReadableAccentOfTheMode) {
    AppLoader loader;
    EXPECT_EQ(loader.loader()->color().rgba(), 0xFF00E5FFu);
    EXPECT_EQ(loader.loader()->size(), QSize(44, 44));
    // No theme is installed here: the resolver alone decides the colour of a loader built after it
    // was set. The bright cyan of the dark mode gives way to a much darker tone on light.
    setThemeResolver([] { return false; });
    OrbitLoader light;
    EXPECT_EQ(light.color().rgba(), 0xFF006B7Au);
}

TEST_F(AmbientTest, LoaderTurnsWhileShown) {
    OrbitLoader loader;
    loader.setGeometry(400, 400, 44, 44);
    EXPECT_FALSE(loader.isTurning());
    loader.show();
    EXPECT_TRUE(loader.isTurning());
    // The loader moves with the frame clock, so `clock` is advanced and not `time`. The tolerance
    // of 0.02 of a turn leaves room for the last frame falling slightly beside the exact quarter.
    clock.advanceBy(OrbitLoader::kCycleMs / 4);
    EXPECT_NEAR(loader.progress(), 0.25, 0.02);
    loader.hide();
    EXPECT_FALSE(loader.isTurning());
}

TEST_F(AmbientTest, GlowBreathesBetweenItsBounds) {
    EXPECT_DOUBLE_EQ(PulseGlow::intensityFor(0), 0.3);
    EXPECT_DOUBLE_EQ(PulseGlow::intensityFor(1), 0.8);
    // The middle of 0.3 and 0.8 is 0.55. The tolerance is wider than for the two ends, which must
    // be met exactly.
    EXPECT_NEAR(PulseGlow::intensityFor(0.5), 0.55, 1e-3);

    QWidget tile;
    tile.setGeometry(400, 400, 120, 80);
    // The glow works through the depth effect of the widget it is attached to, which is why that
    // effect can be found on the tile afterwards. It also takes its running state from the tile:
    // showing the tile starts it and hiding the tile stops it.
    PulseGlow* glow = PulseGlow::attach(&tile, QColor::fromRgba(AppColors::kAccentViolet));
    EXPECT_TRUE(DepthEffect::find(&tile)->hasShadows());
    tile.show();
    EXPECT_TRUE(glow->isRunning());
    // 4.2 s carry the glow from its lowest to its highest intensity, and the same time again
    // brings it back, so a full breath takes 8.4 s of the application clock.
    time.advance(4'200'000);
    EXPECT_NEAR(glow->intensity(), 0.8, 0.01);
    time.advance(4'200'000);
    EXPECT_NEAR(glow->intensity(), 0.3, 0.01);
    tile.hide();
    EXPECT_FALSE(glow->isRunning());
}

TEST_F(AmbientTest, DesktopIconGeometryFollowsItsDesignGrid) {
    const qreal s = 128;
    // The results scale with the icon's size. For 128 the lift goes from 17.92 at phase 0 to 24.32
    // at phase 0.5.
    EXPECT_DOUBLE_EQ(AnimatedDesktopIcon::iconLift(s, 0), 0.14 * s);
    EXPECT_DOUBLE_EQ(AnimatedDesktopIcon::iconLift(s, 0.5), 0.19 * s);
    // The glint's band starts 0.4 of an 18/64 wide stretch to the left of the origin and ends one
    // whole stretch to the right: for 128 that is from -14.4 to 36.
    EXPECT_DOUBLE_EQ(AnimatedDesktopIcon::glintBandLeft(s, 0), -0.4 * 18.0 / 64 * s);
    EXPECT_NEAR(AnimatedDesktopIcon::glintBandLeft(s, 1), 18.0 / 64 * s, 1e-9);

    AnimatedDesktopIcon icon{int(s)};
    // The content box is as wide as the icon but 1.18 times as high, so 128 gives a height of
    // 151.04.
    EXPECT_DOUBLE_EQ(icon.contentBox().width(), s);
    EXPECT_DOUBLE_EQ(icon.contentBox().height(), 1.18 * s);
    // The view leaves room for the floor glow on every side.
    EXPECT_GE(icon.contentBox().left(), std::ceil(3 * 0.28 * s * 0.57735));
}

TEST_F(AmbientTest, SteamDotsAreNeverAtTheSameHeight) {
    // 201 samples cover the whole cycle with both ends included, so the wrap from 1 to 0 is
    // checked as well. The failing phase is printed with the message.
    for (int i = 0; i <= 200; ++i) {
        const double m = i / 200.0;
        const auto a = AnimatedDesktopIcon::steamDot(0, 128, m);
        const auto b = AnimatedDesktopIcon::steamDot(1, 128, m);
        EXPECT_NE(a.topLeft.y(), b.topLeft.y()) << m;
        EXPECT_GE(a.opacity, 0.0);
        EXPECT_LE(a.opacity, 0.7);
    }
    // With a size of 64 one unit of the design grid is one pixel, so the start height can be read
    // off directly as 24. The dot is invisible at its start, which hides its jump back there.
    const auto start = AnimatedDesktopIcon::steamDot(0, 64, 0);
    EXPECT_DOUBLE_EQ(start.topLeft.y(), 24);
    EXPECT_DOUBLE_EQ(start.opacity, 0);
    EXPECT_DOUBLE_EQ(start.diameter, 0.035 * 64);
}

TEST_F(AmbientTest, DesktopIconPaintsItsPicture) {
    // Scale 0 holds the loops still, and the fixed phases then decide the picture. Otherwise the
    // sampled point could depend on when the grab happens.
    AnimationTimeScale::set(0);
    AnimatedDesktopIcon icon(96);
    icon.showPhases({0.5, 0.5, 0.5, 0.5});
    const QImage image = icon.grab().toImage();
    // The height is counted in icon sizes: the box is 1.18 high, and taking off the lift of 0.19
    // at phase 0.5 and the icon's own height of 1 gives its top at -0.01. Adding 22.5/64 and
    // multiplying by 96 gives 32.79 below the top of the box. The x offset is 40.5.
    const QPoint screen =
        (icon.contentBox().topLeft() + QPointF(27.0 / 64 * 96, (1.18 - 0.19 - 1 + 22.5 / 64) * 96))
            .toPoint();
    // The screen of the picture is drawn in its cyan-to-violet gradient.
    EXPECT_GT(image.pixelColor(screen).alpha(), 200);
}

namespace {

// A depth background in a window of its own, on a clock the test moves.
class AmbientPauseTest : public AmbientTest {
protected:
    void SetUp() override {
        AmbientTest::SetUp();
        background = new DepthBackground;
        auto* layout = new QVBoxLayout(&window);
        // The layout belongs to the window, so adding the background makes it the window's child.
        // The window deletes it, and the raw pointer is only for access.
        layout->addWidget(background);
        window.setGeometry(400, 400, 300, 200);
        window.show();
        // The activation is sent by hand, so the starting state does not depend on whether the
        // platform gives the window the focus.
        tell(QEvent::WindowActivate);
    }
    void TearDown() override {
        // Hiding comes first, so that the loops stop while the base fixture is still set up.
        window.hide();
        AmbientTest::TearDown();
    }

    // What the window system tells the window.
    void tell(QEvent::Type type) {
        QEvent event(type);
        // sendEvent delivers at once, so the event can live on the stack and its effect can be
        // checked on the next line.
        QCoreApplication::sendEvent(&window, &event);
    }

    // Members of this class are destroyed before those of AmbientTest, so the window and its
    // background go while both clocks still exist.
    QWidget window;
    DepthBackground* background = nullptr;
};

}  // namespace

TEST_F(AmbientPauseTest, AnInactiveWindowsLoopsRestAfterThePauseAndWakeWhenItIsActivated) {
    ASSERT_TRUE(background->isRunning());
    tell(QEvent::WindowDeactivate);
    // The pause is converted to the microseconds `time` counts in. The first advance stops 1 ms
    // before its end and the next one lands 1 ms after it, which pins the moment from both sides.
    time.advance(std::chrono::microseconds(AnimationController::kInactivePause).count() - 1000);
    EXPECT_TRUE(background->isRunning());  // a glance elsewhere stops nothing
    time.advance(2000);
    EXPECT_FALSE(background->isRunning());
    tell(QEvent::WindowActivate);
    EXPECT_TRUE(background->isRunning());
}

TEST_F(AmbientPauseTest, AWindowActivatedAgainInTimeKeepsItsLoopsRunning) {
    tell(QEvent::WindowDeactivate);
    time.advance(2'000'000);
    tell(QEvent::WindowActivate);
    // If the countdown begun by the deactivation were still pending, it would fall due during this
    // advance, since 2 s of it had already passed.
    time.advance(std::chrono::microseconds(AnimationController::kInactivePause).count());
    EXPECT_TRUE(background->isRunning());
}

TEST_F(AmbientPauseTest, AMinimisedWindowsLoopsRestAndGoOnWhereTheyStood) {
    time.advance(1'500'000);
    const double stood = background->phase();
    ASSERT_DOUBLE_EQ(stood, 1.0 / 28);
    window.showMinimized();
    // Minimising stops the loop at once, unlike losing the activation, which is first given a
    // pause.
    EXPECT_FALSE(background->isRunning());
    time.advance(3'000'000);
    EXPECT_DOUBLE_EQ(background->phase(), stood);
    window.showNormal();
    EXPECT_TRUE(background->isRunning());
    EXPECT_DOUBLE_EQ(background->phase(), stood);  // not back to the start
    time.advance(1'000'000);
    // Only time spent running counts: 1.5 s before and 1 s after make 2.5 s, which is step 2. With
    // the 3 s of rest included it would have been step 5.
    EXPECT_DOUBLE_EQ(background->phase(), 2.0 / 28);
}

TEST_F(AmbientTest, ANewBackgroundTakesThePictureOfTheOneBeforeOnlyWhenItWouldDrawTheSame) {
    // Each screen opened has a background of its own: the next one of the
    // same size, mode and phase shows the picture made already.
    struct Case {
        const char* what;
        QSize size;
        bool dark;
        double phase;
        bool same;
    };
    const Case cases[] = {
        {"same size, mode and phase", QSize(300, 200), true, 0.0, true},
        {"another size", QSize(301, 200), true, 0.0, false},
        {"another phase", QSize(300, 200), true, 0.5, false},
        {"another mode", QSize(300, 200), false, 0.0, false},
    };
    for (const Case& c : cases) {
        // Each case starts from the dark mode again, because the one before may have left the
        // light mode installed.
        setThemeResolver([] { return true; });
        installAppTheme(getAppTheme());
        DepthBackground first;
        first.resize(300, 200);
        first.showPhase(0.0);
        const QImage firstPicture = first.picture().toImage();

        // The flag is captured by value because the resolver stays set after this round of the
        // loop, when `c` no longer refers to its case.
        setThemeResolver([dark = c.dark] { return dark; });
        installAppTheme(c.dark ? getAppTheme() : getAppLightTheme());
        DepthBackground next;
        next.resize(c.size);
        next.showPhase(c.phase);
        const QPixmap shown = next.picture();
        // A pixmap's size is in device pixels, so it is brought back to widget units before the
        // comparison. This holds on screens with any scale factor.
        EXPECT_EQ(shown.deviceIndependentSize().toSize(), c.size) << c.what;
        if (c.same) {
            // Equal cache keys mean the very same pixmap, which equal pixels alone would not
            // prove. In the other cases the pixels are compared, as a new key could still belong
            // to an identical picture.
            EXPECT_EQ(shown.cacheKey(), first.picture().cacheKey()) << c.what;
        } else {
            EXPECT_NE(shown.toImage(), firstPicture) << c.what;
        }
    }
    // One that moved on to a later step in between leaves the start's picture.
    DepthBackground atStart;
    atStart.resize(300, 200);
    atStart.showPhase(0.0);
    const qint64 start = atStart.picture().cacheKey();
    DepthBackground later;
    later.resize(300, 200);
    later.showPhase(0.5);
    EXPECT_NE(later.picture().cacheKey(), start);
    DepthBackground next;
    next.resize(300, 200);
    next.showPhase(0.0);
    // Painting the later step must not push out the picture of the start, which is still found by
    // its size, mode and phase.
    EXPECT_EQ(next.picture().cacheKey(), start);
}

TEST_F(AmbientTest, TheBackgroundStepsOnTheApplicationClockNotOnEveryFrame) {
    DepthBackground background;
    background.setGeometry(400, 400, 300, 200);
    background.show();
    // Frames alone move nothing: the loop does not tick with the frame clock.
    clock.advanceBy(5000);
    EXPECT_DOUBLE_EQ(background.phase(), 0.0);
    for (int second = 1; second <= 3; ++second) {
        time.advance(1'000'000);
        EXPECT_DOUBLE_EQ(background.phase(), second / 28.0) << second;
    }
}

TEST_F(AmbientTest, ABackgroundsStepIsPaintedAsideAndShownOnlyForWhatItShowsWhenMade) {
    struct Case {
        const char* what;
        // Runs between the step and the arrival of its picture, while the worker's result is still
        // on its way.
        std::function<void(DepthBackground&)> meanwhile;
    };
    const Case cases[] = {
        {"nothing else", [](DepthBackground&) {}},
        {"resized", [](DepthBackground& background) { background.resize(320, 180); }},
        {"mode switched",
         [](DepthBackground&) {
             setThemeResolver([] { return false; });
             installAppTheme(getAppLightTheme());
         }},
    };
    int width = 303;  // a size of its own per case: no picture of another is shared
    for (const Case& c : cases) {
        setThemeResolver([] { return true; });
        installAppTheme(getAppTheme());
        DepthBackground background;
        background.setGeometry(400, 400, width++, 200);
        background.show();
        const qint64 first = background.pictureKey();
        time.advance(1'000'000);
        // The phase moves at once, although the picture on show is still that of the step before.
        // The two agree again only after the worker's result has arrived.
        ASSERT_DOUBLE_EQ(background.phase(), 1.0 / 28);
        // Nothing was painted on this thread: the step's picture comes later.
        EXPECT_EQ(background.pictureKey(), first) << c.what;

        c.meanwhile(background);
        letStepsArrive();
        // The reference is built afterwards, with the size and mode the first background has by
        // then. In the resized case that is 320 × 180, so a picture made for the old size would
        // not match.
        DepthBackground still;
        still.resize(background.size());
        still.showPhase(1.0 / 28);
        EXPECT_NE(background.pictureKey(), first) << c.what;
        EXPECT_EQ(background.picture().toImage(), still.picture().toImage()) << c.what;
    }
}

TEST_F(AmbientTest, TheOrbitLoaderTurnsWhileShown) {
    OrbitLoader loader;
    loader.setGeometry(400, 400, 44, 44);
    loader.show();
    EXPECT_TRUE(loader.isRunning());
    // A quarter of the cycle should give about 0.25; the lower bound of 0.2 only asks that the
    // loader has clearly moved.
    clock.advanceBy(OrbitLoader::kCycleMs / 4);
    EXPECT_GT(loader.progress(), 0.2);
    loader.hide();
    EXPECT_FALSE(loader.isRunning());
}

TEST_F(AmbientTest, TheGlowMovesInStepsSoItsPicturesAreReused) {
    for (int i = 0; i <= 100; ++i) {
        const qreal intensity = PulseGlow::intensityFor(i / 100.0);
        // Each intensity must lie a whole number of steps above the lowest one. That keeps the
        // number of different glow pictures small, while the tolerance absorbs the rounding of the
        // division.
        const qreal steps = (intensity - PulseGlow::kLowest) / PulseGlow::kIntensityStep;
        EXPECT_NEAR(steps, std::round(steps), 1e-9) << i;
    }
}

TEST_F(AmbientTest, APagesFirstPictureIsThatOfItsOwnSizeModeAndPhase) {
    const auto shown = [](QSize size) {
        // A widget can be neither copied nor moved, so it is handed out through a pointer. A call
        // used inside an expression keeps its page only until the end of that statement.
        auto background = std::make_unique<DepthBackground>();
        background->setGeometry(QRect(QPoint(400, 400), size));
        background->show();
        return background;
    };
    const QSize size(300, 200);
    auto dark = shown(size);
    const QImage darkPicture = dark->picture().toImage();
    EXPECT_EQ(shown(size)->picture().toImage(), darkPicture);

    // Each after a page that differs from it in one side only.
    for (const QSize other : {QSize(300, 180), QSize(320, 180)}) {
        // size() counts device pixels, so the expected size is multiplied by the device pixel
        // ratio.
        EXPECT_EQ(shown(other)->picture().size(), other * dark->devicePixelRatioF()) << other.width();
    }

    // A later phase paints its own picture; a page opened then starts afresh.
    time.advance(1'000'000);
    ASSERT_DOUBLE_EQ(dark->phase(), 1.0 / 28);
    letStepsArrive();
    EXPECT_NE(dark->picture().toImage(), darkPicture);
    // The open page stands at step 1, but a new page begins at phase 0 and must show the start's
    // picture, not the latest one painted.
    EXPECT_EQ(shown(size)->picture().toImage(), darkPicture);

    setThemeResolver([] { return false; });
    installAppTheme(getAppLightTheme());
    auto light = shown(size);
    ASSERT_FALSE(light->isDark());
    const QImage lightPicture = light->picture().toImage();
    EXPECT_NE(lightPicture, darkPicture);
    // Two light pages agree with each other just as the dark ones did, so the mode separates the
    // pictures without preventing a match within it.
    EXPECT_EQ(shown(size)->picture().toImage(), lightPicture);
}
