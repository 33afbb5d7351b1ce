// The animation clock: time scale, runs, reversals, loops and tweens.

#include "widgets/animations/animation_controller.h"
#include "config/app_curves.h"
#include "design_test_fixture.h"
#include "manual_animation_driver.h"
#include "widgets/animations/animation_time_scale.h"
#include "widgets/animations/implicit_tween.h"

// Controllers built in these tests move only when `clock` is advanced, so every run has exact
// times. The clock is a fixture member and therefore outlives the controllers, which are local to
// the test bodies.
class AnimationControllerTest : public DesignTest {
protected:
    ManualAnimationDriver clock;
};

TEST_F(AnimationControllerTest, TimeScaleStretchesDurations) {
    EXPECT_EQ(AnimationTimeScale::scaled(340), 340);
    AnimationTimeScale::set(2.5);
    // The factor multiplies the duration: 340 × 2.5 = 850. A negative factor counts as 0, so no
    // duration can become negative.
    EXPECT_EQ(AnimationTimeScale::scaled(340), 850);
    AnimationTimeScale::set(-1);
    EXPECT_TRUE(AnimationTimeScale::isInstant());
    EXPECT_EQ(AnimationTimeScale::scaled(340), 0);
}

TEST_F(AnimationControllerTest, InstantScaleEndsRunsAtOnceAndHoldsLoops) {
    AnimationTimeScale::set(0);
    AnimationController controller(340);
    int completions = 0;
    QObject::connect(&controller, &AnimationController::completed, [&] { ++completions; });
    // The delay of 450 ms is dropped as well: value and completion are there before the call
    // returns, with the clock never advanced.
    controller.forward(450);
    EXPECT_DOUBLE_EQ(controller.value(), 1.0);
    EXPECT_EQ(completions, 1);
    EXPECT_FALSE(controller.isAnimating());

    AnimationController loop(1500);
    loop.setValue(0.25);
    // A loop has no end to jump to, so at scale 0 it keeps the value it was given and does not
    // count as animating.
    loop.repeat();
    clock.advanceBy(500);
    EXPECT_DOUBLE_EQ(loop.value(), 0.25);
    EXPECT_FALSE(loop.isAnimating());
}

TEST_F(AnimationControllerTest, RunsInRealTimeScaledByTheFactor) {
    AnimationController controller(200);
    controller.forward();
    clock.advanceBy(100);
    EXPECT_NEAR(controller.value(), 0.5, 0.02);
    // 220 ms in all, a little beyond the 200 ms run, so the end is reached even if no frame falls
    // exactly on it.
    clock.advanceBy(120);
    EXPECT_DOUBLE_EQ(controller.value(), 1.0);

    AnimationTimeScale::set(2);
    AnimationController slow(200);
    slow.forward();
    // Doubled to 400 ms, the run is only half-way after 200 ms.
    clock.advanceBy(200);
    EXPECT_NEAR(slow.value(), 0.5, 0.02);
}

TEST_F(AnimationControllerTest, ADelayHoldsTheStart) {
    AnimationController controller(100);
    controller.forward(300);
    clock.advanceBy(290);
    EXPECT_DOUBLE_EQ(controller.value(), 0.0);
    // 350 ms less the 300 ms delay leave 50 ms of a 100 ms run.
    clock.advanceBy(60);
    EXPECT_NEAR(controller.value(), 0.5, 0.1);
}

TEST_F(AnimationControllerTest, ReversingPartWayReturnsFromWhereItIs) {
    AnimationController controller(300);
    controller.setReverseDuration(250);
    controller.forward();
    clock.advanceBy(150);
    const double reached = controller.value();
    ASSERT_NEAR(reached, 0.5, 0.03);
    controller.reverse();
    EXPECT_TRUE(controller.isReversing());
    // Half of the 250 ms way back.
    clock.advanceBy(100);
    // From half-way the return takes about 125 ms. After 100 ms it is still under way, and after
    // 140 ms it has ended at 0.
    EXPECT_GT(controller.value(), 0.0);
    EXPECT_LT(controller.value(), reached);
    clock.advanceBy(40);
    EXPECT_DOUBLE_EQ(controller.value(), 0.0);
}

TEST_F(AnimationControllerTest, RepeatingWithReverseGoesForthAndBack) {
    AnimationController controller(400);
    controller.repeat(true);
    clock.advanceBy(400);
    EXPECT_NEAR(controller.value(), 1.0, 0.05);
    clock.advanceBy(200);
    EXPECT_NEAR(controller.value(), 0.5, 0.05);
    // 1000 ms are 400 forth, 400 back and 200 forth again.
    clock.advanceBy(400);
    EXPECT_NEAR(controller.value(), 0.5, 0.05);  // forward again, half-way
    EXPECT_TRUE(controller.isAnimating());
    controller.stop();
    EXPECT_FALSE(controller.isAnimating());
}

TEST_F(AnimationControllerTest, ImplicitTweenRestartsFromItsCurrentValue) {
    ImplicitTween tween(1.0, 120);
    tween.animateTo(0.97, AppCurves::easeInCubic());
    clock.advanceBy(60);
    const double midway = tween.value();
    EXPECT_LT(midway, 1.0);
    EXPECT_GT(midway, 0.97);
    // The tolerance is a tenth of the 0.03 that the tween travels, enough for one frame's
    // deviation.
    EXPECT_NEAR(midway, 1.0 - 0.03 * AppCurves::easeInCubic().valueForProgress(0.5), 0.003);

    // A new target runs the full time from there.
    tween.animateTo(1.0, AppCurves::easeOutBack());
    clock.advanceBy(60);
    const double back = tween.value();
    EXPECT_NEAR(back, midway + (1.0 - midway) * AppCurves::easeOutBack().valueForProgress(0.5),
                0.003);
    // 140 ms since the new target was set, past the full 120 ms. The time spent on the first
    // target is not deducted.
    clock.advanceBy(80);
    EXPECT_DOUBLE_EQ(tween.value(), 1.0);

    // The same target again changes nothing.
    tween.animateTo(1.0, AppCurves::easeOutBack());
    // Asking for the value already reached must not start a run.
    EXPECT_FALSE(tween.isAnimating());
}
