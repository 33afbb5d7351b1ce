// Hover lift and press scale on live widgets.

#include "config/app_depth.h"
#include "design_test_fixture.h"
#include "manual_animation_driver.h"
#include "widgets/animations/depth_effect.h"
#include "widgets/animations/hover_lift.h"
#include "widgets/animations/press_scale.h"

#include <QPushButton>
#include <QTest>
#include <QVBoxLayout>

// Sends pointer events to a 200 by 100 card with a button inside and reads back the lift, scale,
// offset and shadows its effects produce. Animation time moves only through clock.advanceBy, so a
// test triggers a change, advances far enough for it to end and then compares exact values.
// HoverLift and PressScale are both attached to the card and meet in the one DepthEffect found on
// it, whose frame holds their combined result.
class InteractionTest : public DesignTest {
protected:
    void SetUp() override {
        DesignTest::SetUp();
        window.setGeometry(400, 400, 400, 300);
        auto* layout = new QVBoxLayout(&window);
        layout->setContentsMargins(40, 40, 40, 40);
        card = new QWidget;
        card->setFixedSize(200, 100);
        layout->addWidget(card);
        button = new QPushButton(QStringLiteral("Kaydet"), card);
        button->setGeometry(20, 20, 120, 40);
    }

    // Declared before the window so that the driver is installed before these widgets exist and
    // removed only after they are destroyed.
    ManualAnimationDriver clock;
    QWidget window;
    QWidget* card = nullptr;
    QPushButton* button = nullptr;
};

TEST_F(InteractionTest, HoverLiftRisesGrowsAndDeepensItsShadows) {
    HoverLift* lift = HoverLift::attach(card, {1, 3, std::nullopt, 8, true});
    window.show();
    const DepthEffect* effect = DepthEffect::find(card);
    ASSERT_NE(effect, nullptr);
    EXPECT_TRUE(effect->hasShadows());
    EXPECT_DOUBLE_EQ(effect->shadowMix(), 0.0);

    QEnterEvent enter(QPointF(10, 10), QPointF(10, 10), QPointF(10, 10));
    // sendEvent delivers at once, so the hover state can be read before the clock moves; only the
    // motion needs time.
    QCoreApplication::sendEvent(card, &enter);
    EXPECT_TRUE(lift->isHovered());
    clock.advanceBy(220);
    EXPECT_DOUBLE_EQ(lift->lift(), 1.0);
    // Negative y is upwards in Qt coordinates, so the card rises by 2 pixels.
    EXPECT_NEAR(effect->frame().offset.y(), -2.0, 1e-9);  // 2 % of 100
    EXPECT_NEAR(effect->frame().scale, 1.012, 1e-9);
    EXPECT_DOUBLE_EQ(effect->shadowMix(), 1.0);

    QEvent leave(QEvent::Leave);
    QCoreApplication::sendEvent(card, &leave);
    clock.advanceBy(220);
    EXPECT_DOUBLE_EQ(lift->lift(), 0.0);
    EXPECT_TRUE(effect->frame().isIdentity());
}

TEST_F(InteractionTest, DisabledHoverLiftLeavesTheViewAlone) {
    // The options equal those of the first hover test except for the last flag, so that flag alone
    // accounts for the null result.
    EXPECT_EQ(HoverLift::attach(card, {1, 3, std::nullopt, 8, false}), nullptr);
    EXPECT_EQ(card->graphicsEffect(), nullptr);
    EXPECT_TRUE(hasPointerDevice());
}

TEST_F(InteractionTest, PressingShrinksAndReleasingOvershootsBackToFullSize) {
    PressScale* press = PressScale::attach(card, 0.97);
    window.show();
    QTest::mousePress(button, Qt::LeftButton);
    EXPECT_TRUE(press->isPressed());
    clock.advanceBy(130);
    EXPECT_DOUBLE_EQ(press->currentScale(), 0.97);
    EXPECT_DOUBLE_EQ(DepthEffect::find(card)->frame().scale, 0.97);

    QTest::mouseRelease(button, Qt::LeftButton);
    EXPECT_FALSE(press->isPressed());
    double highest = 0;
    // Samples every frame, because the overshoot is brief and the end value alone would not show
    // it. These 128 ms plus the 60 below bring the scale back to exactly 1.
    for (int i = 0; i < 8; ++i) {
        clock.advanceBy(16);
        highest = std::max(highest, press->currentScale());
    }
    EXPECT_GT(highest, 1.0);  // the back curve overshoots
    clock.advanceBy(60);
    EXPECT_DOUBLE_EQ(press->currentScale(), 1.0);
    // At rest the card is drawn directly again.
    EXPECT_EQ(card->graphicsEffect(), nullptr);
}

TEST_F(InteractionTest, PressStillReachesTheButtonInside) {
    PressScale::attach(card, 0.97);
    window.show();
    int clicks = 0;
    QObject::connect(button, &QPushButton::clicked, [&clicks] { ++clicks; });
    // The click would be lost if PressScale consumed the mouse events it watches.
    QTest::mouseClick(button, Qt::LeftButton);
    EXPECT_EQ(clicks, 1);
}

TEST_F(InteractionTest, InactivePressScaleIgnoresPresses) {
    PressScale* press = PressScale::attach(card, 0.88, false);
    window.show();
    QTest::mousePress(button, Qt::LeftButton);
    EXPECT_FALSE(press->isPressed());
    // Waits as long as an active press needs to reach its full scale, so an animation started by
    // mistake would show.
    clock.advanceBy(130);
    EXPECT_DOUBLE_EQ(press->currentScale(), 1.0);
    QTest::mouseRelease(button, Qt::LeftButton);

    press->setActive(true);
    QTest::mousePress(button, Qt::LeftButton);
    EXPECT_TRUE(press->isPressed());
    // Hiding cancels the press.
    card->hide();
    // Read with no release event sent and no clock step, so the hide alone must have ended the
    // press.
    EXPECT_FALSE(press->isPressed());
}

TEST_F(InteractionTest, EffectsOnOneWidgetCombine) {
    HoverLift* lift = HoverLift::attach(card);
    PressScale::attach(card, 0.97);
    window.show();
    lift->setHovered(true);
    QTest::mousePress(button, Qt::LeftButton);
    clock.advanceBy(250);
    const DepthEffect* effect = DepthEffect::find(card);
    // The scales multiply, 1.012 * 0.97 = 0.98164, while the press adds nothing to the offset.
    EXPECT_NEAR(effect->frame().scale, 1.012 * 0.97, 1e-9);
    EXPECT_NEAR(effect->frame().offset.y(), -2.0, 1e-9);
    QTest::mouseRelease(button, Qt::LeftButton);
}
