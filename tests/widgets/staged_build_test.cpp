// Building in steps: order, turns, slices, what a cancel or the owner's end
// leaves undone, and a list's rows that wait for the reader.

#include "widgets/staged_build.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QObject>
#include <QPointer>
#include <QScrollArea>
#include <QScrollBar>
#include <QVBoxLayout>
#include <QWidget>

#include <memory>
#include <utility>
#include <vector>

#include "support/run_coroutine.h"

namespace {

// A build takes small steps and runs them one per turn of the event loop, so the cases queue work,
// turn the loop until the build is idle and compare what ran with the expected order. Slices split
// a count of rows into ranges, of which the first runs inside the call and the others take turns
// like steps. With a scroll area set, row building pauses once it is far enough ahead of the view
// and goes on as the view moves or grows. The steps write to locals of the test by reference, so
// each case finishes, cancels or destroys its build before those locals go.
class StagedBuildTest : public ::testing::Test {
protected:
    // Turns the loop until the build has nothing left (or the safety deadline).
    static bool finish(const StagedBuild& build) {
        return waitUntil([&build] { return !build.isRunning(); });
    }

    QObject owner;
};

TEST_F(StagedBuildTest, StepsRunLaterInTheirOrderAndFinishOnceAfterTheLast) {
    auto* build = new StagedBuild(&owner);
    std::vector<int> ran;
    int finished = 0;
    QObject::connect(build, &StagedBuild::finished, [&] { ++finished; });
    build->add([&] { ran.push_back(1); });
    build->add([&] {
        ran.push_back(2);
        // A step that adds another: it waits behind those already queued.
        build->add([&] { ran.push_back(4); });
    });
    build->add([&] { ran.push_back(3); });
    EXPECT_TRUE(ran.empty()) << "nothing runs inside add()";
    EXPECT_TRUE(build->isRunning());
    EXPECT_EQ(StagedBuild::runningCount(), 1);

    ASSERT_TRUE(finish(*build));
    // Step 2 adds 4 while 3 is already queued, so 4 comes last.
    EXPECT_EQ(ran, (std::vector<int>{1, 2, 3, 4}));
    // The queue grew while it ran, but finished is sent only once, after the added step too.
    EXPECT_EQ(finished, 1);
    EXPECT_EQ(StagedBuild::runningCount(), 0);
}

TEST_F(StagedBuildTest, EachStepHasATurnOfItsOwn) {
    auto* build = new StagedBuild(&owner);
    // A call posted by a step is delivered before the next step runs: the
    // loop turned between them.
    std::vector<std::pair<int, bool>> stepSawPosted;
    // Each step records the flag, clears it and posts a call that sets it again. Step 0 sees false
    // as nothing was posted yet; steps 1 and 2 see true only if the loop delivered the call in
    // between.
    bool posted = false;
    for (int step = 0; step < 3; ++step) {
        // The step number is captured by value because the loop variable is gone by the time the
        // step runs.
        build->add([&, step] {
            stepSawPosted.emplace_back(step, posted);
            posted = false;
            QMetaObject::invokeMethod(&owner, [&posted] { posted = true; }, Qt::QueuedConnection);
        });
    }
    ASSERT_TRUE(finish(*build));
    ASSERT_EQ(stepSawPosted.size(), 3U);
    EXPECT_FALSE(stepSawPosted[0].second);
    EXPECT_TRUE(stepSawPosted[1].second);
    EXPECT_TRUE(stepSawPosted[2].second);
}

TEST_F(StagedBuildTest, SlicesCoverTheRangeOnceTheFirstAtOnce) {
    struct SliceCase {
        int count;
        int chunk;
        std::vector<std::pair<int, int>> expected;
    };
    // Ranges are half open: 10 rows by 4 give 0 to 4, 4 to 8 and the short rest 8 to 10. No rows
    // means no call at all, and a chunk of 0 is raised to 1, or the build would never advance.
    const std::vector<SliceCase> cases{
        {0, 4, {}},
        {3, 4, {{0, 3}}},
        {8, 4, {{0, 4}, {4, 8}}},
        {10, 4, {{0, 4}, {4, 8}, {8, 10}}},
        {2, 0, {{0, 1}, {1, 2}}},  // a slice holds one row at least
    };
    for (const SliceCase& c : cases) {
        auto* build = new StagedBuild(&owner);
        std::vector<std::pair<int, int>> slices;
        build->addSlices(c.count, c.chunk,
                         [&slices](int begin, int end) { slices.emplace_back(begin, end); });
        if (!c.expected.empty()) {
            ASSERT_EQ(slices.size(), 1U) << c.count << " rows: the first slice comes at once";
        }
        // A list that fits in one slice is done within the call, so nothing is left to run.
        EXPECT_EQ(build->isRunning(), c.expected.size() > 1) << c.count;
        ASSERT_TRUE(finish(*build));
        EXPECT_EQ(slices, c.expected) << c.count << " rows by " << c.chunk;
        delete build;
    }
}

TEST_F(StagedBuildTest, StepsQueuedAfterAListWaitForItsLastSlice) {
    auto* build = new StagedBuild(&owner);
    std::vector<QString> ran;
    build->addSlices(6, 2, [&ran](int begin, int) { ran.push_back(QString::number(begin)); });
    build->add([&ran] { ran.push_back(u"after"_qs); });
    ASSERT_TRUE(finish(*build));
    // The later slices keep their place in the queue: when "after" is added only the slice from 0
    // has run, yet those from 2 and 4 still come before it.
    EXPECT_EQ(ran, (std::vector<QString>{u"0"_qs, u"2"_qs, u"4"_qs, u"after"_qs}));
}

TEST_F(StagedBuildTest, ACancelDropsWhatIsLeftAndANewBuildStartsAfresh) {
    auto* build = new StagedBuild(&owner);
    std::vector<QString> ran;
    int finished = 0;
    QObject::connect(build, &StagedBuild::finished, [&] { ++finished; });
    // Slices begin at 0, 3 and 6. The one at 3 cancels, which drops 6 and "old step", then starts
    // a new list whose only slice runs at once, giving "new 0" before the queued "next". The
    // lambda still uses its captures after cancel(), so cancelling may not destroy the slice that
    // is running.
    build->addSlices(9, 3, [&](int begin, int) {
        ran.push_back(u"old "_qs + QString::number(begin));
        if (begin == 3) {
            // The list changed while its slices were being added.
            build->cancel();
            build->addSlices(2, 3, [&](int newBegin, int) {
                ran.push_back(u"new "_qs + QString::number(newBegin));
            });
            build->add([&ran] { ran.push_back(u"next"_qs); });
        }
    });
    build->add([&ran] { ran.push_back(u"old step"_qs); });
    ASSERT_TRUE(finish(*build));
    EXPECT_EQ(ran, (std::vector<QString>{u"old 0"_qs, u"old 3"_qs, u"new 0"_qs, u"next"_qs}));
    EXPECT_EQ(finished, 1) << "only the build that ran to its end finished";

    build->add([&ran] { ran.push_back(u"dropped"_qs); });
    build->cancel();
    EXPECT_FALSE(build->isRunning());
    EXPECT_EQ(StagedBuild::runningCount(), 0);
    // Gives a turn left over from the cancelled build its chance to run, so a late step or signal
    // would show below.
    QCoreApplication::processEvents();
    EXPECT_EQ(ran.back(), u"next"_qs);
    EXPECT_EQ(finished, 1);
}

TEST_F(StagedBuildTest, NothingRunsOnceTheOwnerIsGone) {
    auto ownerOfBuild = std::make_unique<QObject>();
    auto* build = new StagedBuild(ownerOfBuild.get());
    bool ran = false;
    build->add([&ran] { ran = true; });
    EXPECT_EQ(StagedBuild::runningCount(), 1);
    // Destroying the owner must also take the build off the running count, or anything waiting for
    // that count to reach zero would wait in vain.
    ownerOfBuild.reset();
    EXPECT_EQ(StagedBuild::runningCount(), 0);
    // The owner is gone, so a separate object receives the posted call; its delivery proves that
    // the loop turned after the owner's end.
    QObject marker;
    bool turned = false;
    QMetaObject::invokeMethod(&marker, [&turned] { turned = true; }, Qt::QueuedConnection);
    ASSERT_TRUE(waitUntil([&turned] { return turned; }));
    QCoreApplication::processEvents();
    EXPECT_FALSE(ran);
}

// Rows 50 high, two a slice, in a list 200 high.
TEST_F(StagedBuildTest, ListRowsComeAheadOfTheViewAndTheRestAsItIsReadOrGrows) {
    constexpr int kRows = 60;
    constexpr int kRowHeight = 50;
    constexpr int kSlice = 2;
    QScrollArea area;
    area.setFrameShape(QFrame::NoFrame);
    area.setWidgetResizable(true);
    auto* content = new QWidget;
    auto* column = new QVBoxLayout(content);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    // The stretch stays the last item and rows go in above it, so the column holds one item more
    // than it has rows.
    column->addStretch(1);
    area.setWidget(content);
    area.resize(300, 200);
    area.show();
    const auto makeRow = [](int) {
        auto* row = new QWidget;
        row->setFixedHeight(kRowHeight);
        return row;
    };
    auto* build = new StagedBuild(&area);
    // Returns the lowest row built so far, the item just above the stretch, or null while the
    // stretch is alone.
    build->buildAheadOf(&area, [&]() -> QWidget* {
        const int count = column->count();
        return count >= 2 ? column->itemAt(count - 2)->widget() : nullptr;
    });
    build->addRowsAboveLast(column, kRows, kSlice, makeRow);
    const auto built = [&] { return column->count() - 1; };
    // A build that waits for the reader does not count as running, so this ends at a pause as well
    // as at the end.
    const auto idle = [&] { return waitUntil([] { return StagedBuild::runningCount() == 0; }); };
    // Rows end a view's height below what is seen, give or take the slice the
    // layout had not placed yet when it was judged.
    QScrollBar* bar = area.verticalScrollBar();
    const auto checkAhead = [&](const char* when) {
        ASSERT_TRUE(idle()) << when;
        EXPECT_TRUE(build->isWaiting()) << when;
        const int rowsEnd = built() * kRowHeight;
        const int height = area.viewport()->height();
        const int viewBottom = bar->value() + height;
        // In the first check the view ends at 200, so rows must reach at least 400, which is 8
        // rows, and at most 400 + 2 * 2 * 50 = 600, which is 12.
        EXPECT_GE(rowsEnd, viewBottom + height) << when;
        EXPECT_LE(rowsEnd, viewBottom + height + 2 * kSlice * kRowHeight) << when;
    };

    checkAhead("first");
    area.resize(300, 400);
    checkAhead("after the view grew");
    bar->setValue(bar->value() + 150);
    checkAhead("after a scroll");

    // Jumping to the end asks for more rows each time. The bound on i makes a build that stops
    // growing fail the count below instead of looping for ever.
    for (int i = 0; i < kRows && built() < kRows; ++i) {
        bar->setValue(bar->maximum());
        ASSERT_TRUE(idle());
    }
    EXPECT_EQ(built(), kRows);
    EXPECT_FALSE(build->isWaiting());
    EXPECT_FALSE(build->isRunning());

    // A new list starts afresh, and a cancel leaves nothing waiting.
    build->cancel();
    // takeAt() hands over the layout item but not its widget, so both are deleted here. For the
    // stretch widget() is null, and deleting that does nothing.
    while (QLayoutItem* item = column->takeAt(0)) {
        delete item->widget();
        delete item;
    }
    // Rows are inserted above the last item, so the stretch has to be back before the new list
    // starts.
    column->addStretch(1);
    build->addRowsAboveLast(column, kRows, kSlice, makeRow);
    // buildAheadOf() is not called again: the scroll area set before outlives a cancel.
    checkAhead("a new list");
    build->cancel();
    EXPECT_FALSE(build->isWaiting());
    EXPECT_EQ(StagedBuild::runningCount(), 0);
}

}  // namespace
