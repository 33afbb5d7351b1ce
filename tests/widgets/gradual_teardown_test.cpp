// Letting a large screen go over several turns: out of view and retired
// before anything goes, bounded turns, the screen last, and nothing left
// behind when its parent goes first.

#include "widgets/gradual_teardown.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QVBoxLayout>
#include <QWidget>

#include <algorithm>
#include <vector>

#include "support/in_view.h"
#include "support/run_coroutine.h"
#include "widgets/staged_build.h"

namespace {

constexpr int kWidgetsPerRow = 4;  // the row and three labels

// A screen of `rows` rows in a column, each row a frame with three labels.
struct RowScreen {
    explicit RowScreen(QWidget* parent, int count) : screen(new QWidget(parent)) {
        screen->setGeometry(0, 0, 400, 300);
        auto* column = new QVBoxLayout(screen);
        for (int i = 0; i < count; ++i) {
            auto* row = new QWidget;
            auto* line = new QVBoxLayout(row);
            for (int label = 0; label < kWidgetsPerRow - 1; ++label) {
                line->addWidget(new QLabel(QString::number(i)));
            }
            column->addWidget(row);
            rows.append(row);
        }
        screen->show();
    }

    QPointer<QWidget> screen;
    QList<QWidget*> rows;
};

class GradualTeardownTest : public ::testing::Test {
protected:
    GradualTeardownTest() {
        window.resize(400, 300);
        window.show();
    }

    // Records, in order, the rows and the screen as each is destroyed.
    void watchOrder(const RowScreen& s) {
        for (int i = 0; i < s.rows.size(); ++i) {
            QObject::connect(s.rows[i], &QObject::destroyed, [this, i] { gone.push_back(i); });
        }
        QObject::connect(s.screen.data(), &QObject::destroyed, [this] { gone.push_back(-1); });
    }

    bool waitGone(const QPointer<QWidget>& screen) {
        return waitUntil([&screen] { return screen.isNull(); });
    }

    QWidget window;
    std::vector<int> gone;  // row indexes, -1 for the screen
};

TEST_F(GradualTeardownTest, ALargeScreenIsOutOfViewAndRetiredFirstThenGoesInBoundedTurnsScreenLast) {
    constexpr int kRows = 3 * GradualTeardown::kWidgetsPerTurn / kWidgetsPerRow;
    RowScreen s(&window, kRows);
    int retired = 0;
    bool awayWhenRetired = false;
    auto* teardown = new GradualTeardown(s.screen, [&] {
        ++retired;
        awayWhenRetired = !inView(s.screen);
        return s.rows;
    });
    std::vector<int> turns;
    QObject::connect(teardown, &GradualTeardown::turnDone,
                     [&turns](int widgets) { turns.push_back(widgets); });
    watchOrder(s);

    GradualTeardown::dispose(s.screen);
    EXPECT_FALSE(inView(s.screen));
    EXPECT_FALSE(inView(s.rows.constFirst()));
    EXPECT_EQ(window.childAt(10, 10), nullptr) << "no part of it takes the pointer";
    EXPECT_EQ(retired, 1);
    EXPECT_TRUE(awayWhenRetired);
    EXPECT_TRUE(gone.empty()) << "nothing goes inside the call that leaves the screen";
    EXPECT_EQ(StagedBuild::runningCount(), 1) << "counted while under way";

    ASSERT_TRUE(waitGone(s.screen));
    EXPECT_EQ(retired, 1);
    EXPECT_EQ(StagedBuild::runningCount(), 0);
    int total = 0;
    for (int widgets : turns) {
        EXPECT_LE(widgets, GradualTeardown::kWidgetsPerTurn);
        total += widgets;
    }
    EXPECT_EQ(total, kRows * kWidgetsPerRow);
    EXPECT_GE(turns.size(), 3u);
    ASSERT_EQ(gone.size(), size_t(kRows + 1));
    for (int i = 0; i < kRows; ++i) {
        EXPECT_EQ(gone[size_t(i)], i) << "the rows in the order handed over";
    }
    EXPECT_EQ(gone.back(), -1) << "the screen last";
}

// The rows left stay where they were while the first ones go: laying the
// screen out again after each turn would measure all that is left, each time.
TEST_F(GradualTeardownTest, WhatIsLeftIsNotLaidOutAgainWhilePiecesGo) {
    RowScreen s(&window, 2 * GradualTeardown::kWidgetsPerTurn / kWidgetsPerRow);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
    QPointer<QWidget> last = s.rows.constLast();
    const QRect before = last->geometry();
    int turns = 0;
    bool stayed = true;
    auto* teardown = new GradualTeardown(s.screen, [&] { return s.rows; });
    QObject::connect(teardown, &GradualTeardown::turnDone, [&](int) { ++turns; });
    // Checked on the turns between, once each layout request has come.
    QObject::connect(
        teardown, &GradualTeardown::turnDone, &window,
        [&] {
            QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
            stayed = stayed && (!last || last->geometry() == before);
        },
        Qt::QueuedConnection);
    GradualTeardown::dispose(s.screen);
    ASSERT_TRUE(waitGone(s.screen));
    EXPECT_GE(turns, 2);
    EXPECT_TRUE(stayed);
}

// The layouts are stopped, yet a scroll area or a late request may still
// measure them: a piece that went must leave no place behind.
TEST_F(GradualTeardownTest, PiecesThatGoLeaveNoPlaceInTheirLayouts) {
    RowScreen s(&window, 2 * GradualTeardown::kWidgetsPerTurn / kWidgetsPerRow);
    QList<QPointer<QWidget>> rows(s.rows.cbegin(), s.rows.cend());
    QLayout* column = s.screen->layout();
    auto* teardown = new GradualTeardown(s.screen, [&] { return s.rows; });
    int turns = 0;
    QObject::connect(teardown, &GradualTeardown::turnDone, [&](int) {
        ++turns;
        if (!s.screen) {
            return;
        }
        const auto left = std::count_if(rows.cbegin(), rows.cend(),
                                        [](const QPointer<QWidget>& row) { return !row.isNull(); });
        EXPECT_EQ(column->count(), left) << "after turn " << turns;
        for (int i = 0; i < column->count(); ++i) {
            EXPECT_TRUE(rows.contains(column->itemAt(i)->widget()));
        }
    });
    GradualTeardown::dispose(s.screen);
    ASSERT_TRUE(waitGone(s.screen));
    EXPECT_GE(turns, 2);
}

TEST_F(GradualTeardownTest, OnlyWidgetsStrictlyInsideTheScreenAreTakenEachOnce) {
    RowScreen s(&window, 3);
    auto* outside = new QLabel(u"dışarıda"_qs, &window);
    QPointer<QWidget> outsideAlive(outside);
    QWidget* innerLabel = s.rows[1]->findChild<QLabel*>();
    // A row's label after the row (gone with it), the screen itself, a widget
    // outside it and a null: only the rows are deleted as pieces.
    new GradualTeardown(s.screen, [&] {
        return QList<QWidget*>{s.rows[1], innerLabel, s.screen.data(), outside, nullptr,
                               s.rows[0]};
    });
    watchOrder(s);
    GradualTeardown::dispose(s.screen);
    ASSERT_TRUE(waitGone(s.screen));
    EXPECT_TRUE(outsideAlive) << "a widget outside the screen is never deleted";
    ASSERT_EQ(gone.size(), 4u);
    EXPECT_EQ(gone[0], 1);
    EXPECT_EQ(gone[1], 0);  // the rows handed over, then row 2 with the screen
}

TEST_F(GradualTeardownTest, AScreenWithoutConsentIsOutOfViewAndGoesWholeOnTheNextTurn) {
    RowScreen s(&window, 5);
    watchOrder(s);
    GradualTeardown::dispose(s.screen);
    EXPECT_FALSE(inView(s.screen));
    EXPECT_TRUE(s.screen) << "not inside the call";
    EXPECT_EQ(StagedBuild::runningCount(), 0);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(s.screen.isNull());
    EXPECT_EQ(gone.size(), 6u);
}

TEST_F(GradualTeardownTest, TheFocusLeavesTheScreenAndCannotComeBackWhileItGoes) {
    QApplication::setActiveWindow(&window);
    auto* outside = new QLineEdit(&window);
    outside->show();
    RowScreen s(&window, 3);
    auto* field = new QLineEdit(s.rows[1]);
    field->show();
    field->setFocus();
    ASSERT_EQ(QApplication::focusWidget(), field);
    new GradualTeardown(s.screen, [&] { return s.rows; });

    GradualTeardown::dispose(s.screen);
    EXPECT_NE(QApplication::focusWidget(), field) << "typing reaches no field of a left screen";
    EXPECT_TRUE(s.screen->isVisible()) << "not hidden while nothing asks for it";

    // A late reaction inside the screen, or the tab key walking the focus
    // chain, gives the focus to one of its fields: the screen is hidden and
    // the focus moves on, out of it.
    field->setFocus();
    EXPECT_FALSE(s.screen->isVisible());
    QWidget* focus = QApplication::focusWidget();
    EXPECT_TRUE(focus == nullptr || !s.screen->isAncestorOf(focus));
    ASSERT_TRUE(waitGone(s.screen));
}

TEST_F(GradualTeardownTest, TheParentGoingMidwayTakesTheRestAndEndsTheTurns) {
    auto* parent = new QWidget(&window);
    RowScreen s(parent, 300);
    QPointer<QWidget> lastRow = s.rows.constLast();
    int turns = 0;
    bool lastRowLeft = false;
    auto* teardown = new GradualTeardown(s.screen, [&] { return s.rows; });
    // As a sign-out takes the whole layout, between two turns.
    QObject::connect(
        teardown, &GradualTeardown::turnDone, &window,
        [&] {
            ++turns;
            lastRowLeft = !lastRow.isNull();
            delete parent;
            parent = nullptr;
        },
        Qt::QueuedConnection);
    GradualTeardown::dispose(s.screen);
    ASSERT_TRUE(waitUntil([&] { return s.screen.isNull(); }));
    EXPECT_EQ(turns, 1);
    EXPECT_TRUE(lastRowLeft);
    EXPECT_TRUE(lastRow.isNull());
    EXPECT_EQ(StagedBuild::runningCount(), 0);
}

}  // namespace
