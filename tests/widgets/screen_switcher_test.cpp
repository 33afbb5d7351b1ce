// Swapping whole screens.

#include "widgets/animations/screen_switcher.h"
#include "design_test_fixture.h"
#include "manual_animation_driver.h"
#include "widgets/animations/depth_effect.h"

#include <QPointer>

class ScreenSwitcherTest : public DesignTest {
protected:
    void SetUp() override {
        DesignTest::SetUp();
        switcher.setGeometry(400, 400, 320, 200);
        switcher.show();
    }

    ManualAnimationDriver clock;
    ScreenSwitcher switcher;
};

TEST_F(ScreenSwitcherTest, TheFirstScreenAppearsWithoutTransition) {
    auto* dashboard = new QWidget;
    switcher.setScreen(dashboard, QStringLiteral("MainPanel"));
    EXPECT_EQ(switcher.currentScreen(), dashboard);
    EXPECT_FALSE(switcher.isSwitching());
    EXPECT_EQ(dashboard->graphicsEffect(), nullptr);
    EXPECT_EQ(dashboard->geometry(), switcher.rect());
}

TEST_F(ScreenSwitcherTest, ANewKeyCrossFadesAndDropsTheOldScreen) {
    QPointer<QWidget> old = new QWidget;
    switcher.setScreen(old, QStringLiteral("MainPanel"));
    auto* users = new QWidget;
    switcher.setScreen(users, QStringLiteral("UserCrudPage"));
    EXPECT_EQ(switcher.outgoingCount(), 1);
    EXPECT_TRUE(switcher.isSwitching());
    EXPECT_DOUBLE_EQ(DepthEffect::find(users)->frame().opacity, 0.0);

    clock.advanceBy(100);
    EXPECT_TRUE(old.isNull());  // only its snapshot fades out
    const MotionFrame midway = DepthEffect::find(users)->frame();
    EXPECT_GT(midway.opacity, 0.5);
    EXPECT_NEAR(midway.scale, ScreenSwitcher::scaleFor(midway.opacity), 1e-9);

    clock.advanceBy(120);
    EXPECT_EQ(switcher.outgoingCount(), 0);  // 200 ms out
    clock.advanceBy(140);
    EXPECT_FALSE(switcher.isSwitching());  // 340 ms in
    EXPECT_EQ(users->graphicsEffect(), nullptr);
}

TEST_F(ScreenSwitcherTest, TheSameKeyReplacesTheScreenAtOnce) {
    switcher.setScreen(new QWidget, QStringLiteral("UserCrudPage"));
    auto* fresh = new QWidget;
    switcher.setScreen(fresh, QStringLiteral("UserCrudPage"));
    EXPECT_EQ(switcher.outgoingCount(), 0);
    EXPECT_FALSE(switcher.isSwitching());
    EXPECT_EQ(fresh->graphicsEffect(), nullptr);
}

TEST_F(ScreenSwitcherTest, SwitchCurvesRunFromNothingToFull) {
    EXPECT_NEAR(ScreenSwitcher::incomingOpacity(0), 0, 1e-6);
    EXPECT_NEAR(ScreenSwitcher::incomingOpacity(1), 1, 1e-6);
    EXPECT_NEAR(ScreenSwitcher::outgoingOpacity(1), 1, 1e-6);
    EXPECT_NEAR(ScreenSwitcher::outgoingOpacity(0), 0, 1e-6);
    EXPECT_DOUBLE_EQ(ScreenSwitcher::scaleFor(0), 0.985);
    EXPECT_DOUBLE_EQ(ScreenSwitcher::scaleFor(1), 1.0);
}
