// Entries: reveal, staggered rows, groups and boundaries.

#include "config/app_curves.h"
#include "design_test_fixture.h"
#include "manual_animation_driver.h"
#include "widgets/animations/depth_effect.h"
#include "widgets/animations/digital_fade_in.h"
#include "widgets/animations/reveal_boundary.h"
#include "widgets/animations/reveal_group.h"
#include "widgets/animations/reveal_in.h"
#include "widgets/animations/stagger_index.h"
#include "widgets/animations/staggered_list_item.h"

#include <QLabel>
#include <QVBoxLayout>

namespace {

// A shown window holding views under test.
struct Host {
    // Declared before the layout, whose initializer takes its address. The window owns the layout
    // and the added views, so they go when the host does.
    QWidget window;
    QVBoxLayout* layout = new QVBoxLayout(&window);

    // The fixed size keeps the layout from stretching the view.
    QWidget* add(QSize size = QSize(200, 60)) {
        auto* view = new QWidget;
        view->setFixedSize(size);
        layout->addWidget(view);
        return view;
    }
    // Kept apart from add() so that a test can attach its entries while nothing is visible yet.
    void show() {
        window.setGeometry(400, 400, 400, 400);
        window.show();
    }
};

}  // namespace

class RevealTest : public DesignTest {
protected:
    // Time moves through advanceBy, not the wall clock. Declared before the host, the driver
    // outlives the host's widgets and their animations.
    ManualAnimationDriver clock;
    Host host;
};

TEST_F(RevealTest, StaggerDelaysClampTheIndex) {
    // A step is 45 ms and the index is held between 0 and 10: 9 gives 405, while 25 counts as 10
    // and gives 450.
    EXPECT_EQ(RevealIn::staggerDelayMs(-3), 0);
    EXPECT_EQ(RevealIn::staggerDelayMs(0), 0);
    EXPECT_EQ(RevealIn::staggerDelayMs(9), 405);
    EXPECT_EQ(RevealIn::staggerDelayMs(10), 450);
    EXPECT_EQ(RevealIn::staggerDelayMs(25), 450);
    const RevealOptions options = RevealIn::staggeredOptions(2, 0.94);
    EXPECT_EQ(options.durationMs, 340);
    EXPECT_EQ(options.from, RevealFrom::Up);
    EXPECT_DOUBLE_EQ(options.distance, 14);
    EXPECT_DOUBLE_EQ(options.fromScale, 0.94);
}

TEST_F(RevealTest, StartingOffsetsPointTowardsWhereTheViewComesFrom) {
    // The direction names the movement, not the side of the start. Since y grows downwards, a view
    // revealed Up starts 14 below its place, and one revealed Left starts 14 to the right.
    EXPECT_EQ(revealStartOffset(RevealFrom::Up, 14), QPointF(0, 14));
    EXPECT_EQ(revealStartOffset(RevealFrom::Down, 8), QPointF(0, -8));
    EXPECT_EQ(revealStartOffset(RevealFrom::Left, 14), QPointF(14, 0));
    EXPECT_EQ(revealStartOffset(RevealFrom::Right, 14), QPointF(-14, 0));
    EXPECT_EQ(revealStartOffset(RevealFrom::None, 14), QPointF(0, 0));
}

TEST_F(RevealTest, EntryFadesRisesAndGrowsAlongTheCurveThenLetsGo) {
    QWidget* view = host.add();
    // The values are delay, duration, direction, distance and starting scale.
    RevealIn* reveal = RevealIn::attach(view, {0, 340, RevealFrom::Up, 14, 0.92});
    // Hidden until shown.
    EXPECT_DOUBLE_EQ(drawnFrame(view).opacity, 0.0);
    host.show();
    // Half of the 340 ms. Opacity, offset and scale must follow the same eased value v: the offset
    // shrinks from 14 to 0 while the scale grows from 0.92 to 1.
    clock.advanceBy(170);
    const double v = AppCurves::easeOutCubic().valueForProgress(0.5);
    EXPECT_NEAR(drawnFrame(view).opacity, v, 0.03);
    EXPECT_NEAR(drawnFrame(view).offset.y(), 14 * (1 - v), 0.5);
    EXPECT_NEAR(drawnFrame(view).scale, 0.92 + 0.08 * v, 0.003);

    // 370 ms in all, past the end of the entry.
    clock.advanceBy(200);
    EXPECT_TRUE(reveal->isFinished());
    // Finished: the view is drawn directly again.
    EXPECT_EQ(view->graphicsEffect(), nullptr);
}

TEST_F(RevealTest, FadeOnlyNeverMovesOrScales) {
    QWidget* view = host.add();
    // A distance of 14 is given on purpose: with None it must have no effect.
    RevealIn::attach(view, {0, 340, RevealFrom::None, 14, 1.0});
    host.show();
    // Four steps of 60 ms end at 240, so every sample falls inside the 340 ms run.
    for (int step = 0; step < 4; ++step) {
        clock.advanceBy(60);
        EXPECT_EQ(drawnFrame(view).offset, QPointF(0, 0));
        EXPECT_DOUBLE_EQ(drawnFrame(view).scale, 1.0);
    }
}

TEST_F(RevealTest, AStaggeredEntryWaitsForItsDelay) {
    QWidget* late = host.add();
    RevealIn* reveal = RevealIn::staggered(late, 25);
    host.show();
    // Index 25 is clamped to a delay of 450 ms. At 440 the view is still hidden; at 480 it is 30
    // ms into its fade.
    clock.advanceBy(440);
    EXPECT_DOUBLE_EQ(drawnFrame(late).opacity, 0.0);
    clock.advanceBy(40);
    EXPECT_GT(drawnFrame(late).opacity, 0.0);
    EXPECT_FALSE(reveal->isFinished());
}

TEST_F(RevealTest, HidingBeforeTheEndShowsTheViewInPlace) {
    QWidget* view = host.add();
    RevealIn* reveal = RevealIn::staggered(view, 5);
    host.show();
    // Row 5 waits 225 ms, so the view is hidden before its fade has begun. Even then the entry
    // finishes, and showing the view again must not restart it.
    clock.advanceBy(100);
    view->hide();
    EXPECT_TRUE(reveal->isFinished());
    EXPECT_EQ(view->graphicsEffect(), nullptr);
    view->show();
    clock.advanceBy(500);
    EXPECT_EQ(view->graphicsEffect(), nullptr);
}

TEST_F(RevealTest, TheTenthRowAndLaterShowAtOnceInsideABoundary) {
    QWidget* ninth = host.add();
    QWidget* tenth = host.add();
    // Nested in the tenth row, to check that a boundary is found through a view's ancestors.
    auto* card = new QWidget(tenth);
    EXPECT_NE(StaggeredListItem::apply(ninth, 9), nullptr);
    // From index 10 on there is no entry and no recorded index, yet the row is still a boundary
    // for what it holds.
    EXPECT_EQ(StaggeredListItem::apply(tenth, 10), nullptr);
    EXPECT_EQ(StaggerIndex::maybeOf(ninth), 9);
    EXPECT_EQ(StaggerIndex::maybeOf(tenth), std::nullopt);
    EXPECT_TRUE(RevealBoundary::isInside(card));
    EXPECT_TRUE(RevealBoundary::isInside(ninth));
    EXPECT_FALSE(RevealBoundary::isInside(&host.window));
    EXPECT_EQ(tenth->graphicsEffect(), nullptr);
    host.show();
    clock.advanceBy(16);
    EXPECT_EQ(drawnFrame(tenth).opacity, 1.0);
}

TEST_F(RevealTest, GroupSpacingTakesNoNumberInTheCascade) {
    auto* group = new RevealGroup;
    host.layout->addWidget(group);
    RevealIn* first = group->addWidget(new QLabel(QStringLiteral("a")));
    group->addSpacing(12);
    RevealIn* second = group->addWidget(new QLabel(QStringLiteral("b")));
    // Numbers count the widgets alone, so the second gets 45 ms despite the spacing before it.
    // With twelve more the last has index 13 and is clamped to 450.
    EXPECT_EQ(first->options().delayMs, 0);
    EXPECT_EQ(second->options().delayMs, 45);
    for (int i = 0; i < 12; ++i) {
        group->addWidget(new QLabel(QStringLiteral("n")));
    }
    EXPECT_EQ(group->reveals().last()->options().delayMs, 450);
}

TEST_F(RevealTest, DigitalFadeInIsAPlainEntryOfTheGivenTime) {
    RevealIn* reveal = DigitalFadeIn::attach(host.add(), 420);
    EXPECT_EQ(reveal->options().delayMs, 0);
    EXPECT_EQ(reveal->options().durationMs, 420);
    EXPECT_EQ(reveal->options().from, RevealFrom::Up);
    EXPECT_DOUBLE_EQ(reveal->options().fromScale, 1.0);
    // The entry can be found again from the view it was attached to.
    EXPECT_EQ(RevealIn::of(reveal->view()), reveal);
}

TEST_F(RevealTest, InstantAnimationsShowEverythingInPlace) {
    // Set before the entry is attached. Row 8 would otherwise wait 360 ms, but here it is finished
    // on show without the clock being moved.
    AnimationTimeScale::set(0);
    QWidget* view = host.add();
    RevealIn* reveal = RevealIn::staggered(view, 8, 0.94);
    host.show();
    EXPECT_TRUE(reveal->isFinished());
    EXPECT_EQ(view->graphicsEffect(), nullptr);
}
