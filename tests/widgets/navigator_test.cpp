// Full-page routes: push, pop with a result, transitions.

#include "design_test_fixture.h"
#include "manual_animation_driver.h"
#include "widgets/animations/depth_effect.h"
#include "widgets/app_navigator.h"
#include "widgets/app_page_route.h"
#include "widgets/oskendale_page_route.h"

#include <QPointer>

#include <optional>

namespace {

// Awaits a push and keeps what it resolved with.
QCoro::Task<> awaitPush(AppNavigator* navigator, PageRoute* route,
                        std::optional<QVariant>* result) {
    *result = co_await navigator->push(route);
}

}  // namespace

// Each test starts with a shown navigator holding one bare root page, so the depth is 1 before
// anything is pushed. Transitions move when the test advances the clock, which lets a test stop at
// a chosen moment of one.
class NavigatorTest : public DesignTest {
protected:
    void SetUp() override {
        DesignTest::SetUp();
        root = new QWidget;
        navigator = std::make_unique<AppNavigator>(root);
        navigator->setGeometry(400, 400, 400, 300);
        navigator->show();
    }

    // Declared before the navigator, so the clock is there when SetUp builds it and is destroyed
    // after it.
    ManualAnimationDriver clock;
    QWidget* root = nullptr;
    std::unique_ptr<AppNavigator> navigator;
};

TEST_F(NavigatorTest, RouteFramesFollowTheirTransitions) {
    const QSizeF page(400, 300);
    // No page widget is needed: a frame follows from the progress (0 to 1) and the page size
    // passed in.
    AppPageRoute theme(nullptr);
    const PageFrame start = theme.enteringFrame(0, page);
    EXPECT_DOUBLE_EQ(start.opacity, 0);
    EXPECT_DOUBLE_EQ(start.offset.y(), 6);  // 2 % of the height
    EXPECT_DOUBLE_EQ(start.scale, 0.97);
    EXPECT_TRUE(theme.enteringFrame(1, page).isIdentity());
    const PageFrame covered = theme.coveredFrame(1, page);
    EXPECT_DOUBLE_EQ(covered.opacity, 0.7);
    EXPECT_DOUBLE_EQ(covered.scale, 0.985);

    OskendalePageRoute result(nullptr);
    const PageFrame slide = result.enteringFrame(0, page);
    EXPECT_DOUBLE_EQ(slide.opacity, 0);
    EXPECT_DOUBLE_EQ(slide.offset.x(), 16);  // 4 % of the width, from the right
    EXPECT_DOUBLE_EQ(slide.offset.y(), 0);
    EXPECT_DOUBLE_EQ(slide.scale, 1);
    // The page under this route neither dims nor shrinks, unlike the 0.7 and 0.985 above.
    EXPECT_TRUE(result.coveredFrame(1, page).isIdentity());
    EXPECT_EQ(result.reverseTransitionMs(), 250);
}

TEST_F(NavigatorTest, PushedPageEntersOverTheDimmingRoot) {
    auto* page = new QWidget;
    navigator->pushRoute(new AppPageRoute(page));
    EXPECT_EQ(navigator->depth(), 2);
    EXPECT_EQ(navigator->currentPage(), page);
    clock.advanceBy(100);
    EXPECT_GT(drawnFrame(page).opacity, 0.5);
    EXPECT_LT(drawnFrame(root).opacity, 1.0);
    EXPECT_LT(drawnFrame(root).scale, 1.0);
    // 320 ms in all, past the end of the entrance. The effect is then gone from the page, so a
    // page at rest is painted directly.
    clock.advanceBy(220);
    EXPECT_FALSE(navigator->isTransitioning());
    EXPECT_EQ(page->graphicsEffect(), nullptr);
    EXPECT_FALSE(root->isVisible());  // fully covered
}

TEST_F(NavigatorTest, PopDeliversTheResultToTheAwaitingCaller) {
    auto* page = new QWidget;
    std::optional<QVariant> result;
    // The returned task is dropped, but the coroutine has already started and runs on to its end.
    // It writes through the pointer, so the result has to outlive it.
    awaitPush(navigator.get(), new OskendalePageRoute(page), &result);
    clock.advanceBy(320);
    // The push resolves when the page is popped, not when its entrance ends.
    EXPECT_FALSE(result.has_value());

    EXPECT_TRUE(navigator->pop(true));
    // The root is back before the clock moves, since it has to be seen behind the leaving page.
    EXPECT_TRUE(root->isVisible());
    clock.advanceBy(260);
    EXPECT_EQ(result, QVariant(true));
    EXPECT_EQ(navigator->depth(), 1);
    EXPECT_EQ(navigator->currentPage(), root);
}

TEST_F(NavigatorTest, BackWithoutAResultResolvesWithNone) {
    std::optional<QVariant> result;
    awaitPush(navigator.get(), new OskendalePageRoute(new QWidget), &result);
    clock.advanceBy(320);
    navigator->pop();
    clock.advanceBy(260);
    // The optional tells whether the push resolved at all, the QVariant whether it brought a
    // value; going back without one gives a set optional holding an invalid QVariant.
    ASSERT_TRUE(result.has_value());
    EXPECT_FALSE(result->isValid());
}

TEST_F(NavigatorTest, ClosingMidEntranceReversesFromThere) {
    // A QPointer turns null when its widget is destroyed, which is how the end of the test sees
    // the page deleted.
    QPointer<QWidget> page = new QWidget;
    navigator->pushRoute(new OskendalePageRoute(page));
    clock.advanceBy(150);  // half of 300 ms
    const double shown = drawnFrame(page).opacity;
    ASSERT_GT(shown, 0.3);
    navigator->pop(QStringLiteral("iptal"));
    clock.advanceBy(48);
    EXPECT_LT(drawnFrame(page).opacity, shown);
    EXPECT_GT(drawnFrame(page).opacity, 0.0);
    // The way back takes half of 250 ms.
    clock.advanceBy(100);
    // 48 + 100 = 148 ms is past the shortened way back of 125 ms but well short of the full 250,
    // so a reversal that ran its whole length would still hold the page here.
    EXPECT_TRUE(page.isNull());
}

TEST_F(NavigatorTest, TheRootCannotBePopped) {
    EXPECT_FALSE(navigator->pop());
    EXPECT_EQ(navigator->depth(), 1);
    EXPECT_EQ(navigator->currentPage(), root);
}

TEST_F(NavigatorTest, APageOverAResultPageLeavesItUntouched) {
    auto* order = new QWidget;
    navigator->pushRoute(new OskendalePageRoute(order));
    clock.advanceBy(320);
    auto* scanner = new QWidget;
    navigator->pushRoute(new AppPageRoute(scanner));
    clock.advanceBy(100);
    // The same kind of route dims the root in an earlier test, so how a page looks while covered
    // depends on the covered page's route, not on the one above it.
    EXPECT_TRUE(drawnFrame(order).isIdentity());
    EXPECT_EQ(navigator->depth(), 3);
}

// A caller still waiting when the navigator goes gets nothing, from the event
// loop; otherwise its coroutine would wait, and stay allocated, for good.
TEST_F(NavigatorTest, APageStillOpenWhenTheNavigatorGoesResolvesWithNone) {
    std::optional<QVariant> result;
    QPointer<QWidget> page = new QWidget;
    awaitPush(navigator.get(), new OskendalePageRoute(page), &result);
    clock.advanceBy(320);
    // This route has no waiting caller; it must be deleted with the navigator all the same.
    QPointer<AppPageRoute> unawaited = new AppPageRoute(new QWidget);
    navigator->pushRoute(unawaited);
    clock.advanceBy(100);

    navigator.reset();
    EXPECT_TRUE(page.isNull());
    EXPECT_TRUE(unawaited.isNull());
    EXPECT_FALSE(result.has_value());  // not inside the destructor
    ManualAnimationDriver::settle();
    ASSERT_TRUE(result.has_value());
    EXPECT_FALSE(result->isValid());
}
