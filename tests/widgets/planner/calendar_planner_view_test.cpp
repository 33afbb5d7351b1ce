// The planner's geometry (minutes and days to pixels), its day count by
// window width, its zoom limits, a held and dragged press selecting a slot,
// a press on an event, and paging by day within its reach.

#include "widgets/planner/calendar_planner_view.h"

#include <gtest/gtest.h>

#include <QSignalSpy>
#include <QTest>
#include <QImage>
#include <QWheelEvent>

#include "support/gtest_printers.h"
#include "support/screen_window.h"
#include "util/clock.h"

namespace {

// 2026-06-10 07:00 UTC (10:00 in the tests' zone).
constexpr int64_t kPlannerNow = 1781074800LL * 1000000;

// A minute is 1.2 px high at zoom 1, so 08:00 (minute 480) lies 576 px below the top of the grid.
// The days start at x = 56 and share the other 500 px, 100 each.
TEST(PlannerGeometry, MinutesAndPixelsAtZoomOneAndMost) {
    PlannerGeometry geometry;
    geometry.width = 56 + 500;
    geometry.days = 5;
    geometry.gridTop = 74;
    EXPECT_DOUBLE_EQ(geometry.yForMinute(480), 74 + 576);
    geometry.scrollY = 576;
    EXPECT_DOUBLE_EQ(geometry.yForMinute(480), 74);
    // 12 px below the top are 10 minutes, added to the 480 scrolled past.
    EXPECT_DOUBLE_EQ(geometry.minuteAt(74 + 12), 490);
    geometry.zoom = 2.5;
    geometry.scrollY = 0;
    // 60 minutes x 1.2 x 2.5 = 180 px.
    EXPECT_DOUBLE_EQ(geometry.yForMinute(60), 74 + 180);
    EXPECT_DOUBLE_EQ(geometry.minuteAt(74 + 180), 60);
    EXPECT_DOUBLE_EQ(geometry.xForDay(2), 56 + 200);
    // 199 px into the days is still the second column, index 1. Left of the days, and from their
    // right edge on, there is no day and the answer is -1.
    EXPECT_EQ(geometry.dayAt(56 + 199), 1);
    EXPECT_EQ(geometry.dayAt(40), -1);
    EXPECT_EQ(geometry.dayAt(56 + 500), -1);
}

TEST(PlannerGeometry, AnHourLabelAtTheTopOfTheGridStaysWhole) {
    PlannerGeometry geometry;
    geometry.gridTop = 100;
    // 480 x 1.2 = 576 px, which puts the 08:00 line exactly on the grid's top at y = 100.
    geometry.scrollY = 8 * 60 * PlannerGeometry::kPixelsPerMinute;  // 08:00 at the top
    // The top line's label sits under it; the others stay centred on theirs.
    EXPECT_EQ(geometry.hourLabelBox(8).top(), 100);
    // An hour is 72 px, and a label's box normally starts 8 px above its line. For 08:00 that
    // would be 92, outside the grid, so its box is moved down to 100.
    EXPECT_EQ(geometry.hourLabelBox(9).top(), 100 + 72 - 8);
    // Scrolled a little further the line leaves the grid and its label with it.
    geometry.scrollY += 10;
    // The line is now at 90, above the grid, so its label is no longer held at the top and starts
    // at 82.
    EXPECT_EQ(geometry.hourLabelBox(8).top(), 100 - 10 - 8);
    EXPECT_EQ(geometry.hourLabelBox(8).height(), PlannerGeometry::kHourLabelHeight);
}

TEST(PlannerGeometry, FiveDaysFromEightHundredPixels) {
    // The limit itself belongs to the wide layout: 800 gives five days, 799 one.
    EXPECT_EQ(PlannerGeometry::daysFor(800), 5);
    EXPECT_EQ(PlannerGeometry::daysFor(799), 1);
    EXPECT_EQ(PlannerGeometry::clampZoom(3), 2.5);
    EXPECT_EQ(PlannerGeometry::clampZoom(0.1), 0.5);
}

// The window is 1000 px wide, so the view opens with five days. The clock stands still unless a
// test moves it, which fixes today as 10 June 2026.
class PlannerViewTest : public ::testing::Test, public ScreenTestWindow {
protected:
    PlannerViewTest() : ScreenTestWindow(1000, 800) {}

    CalendarPlannerView* open() {
        auto* view = show(new CalendarPlannerView);
        QCoreApplication::processEvents();
        return view;
    }
    // Aims at the middle of the day's column and 1 px below the minute's line, so that cutting to
    // whole pixels can't land above it. The point follows the current scroll and zoom, so take it
    // after changing them.
    static QPoint pointAt(CalendarPlannerView* view, int day, int minute) {
        const PlannerGeometry& g = view->geometry();
        return QPoint(int(g.xForDay(day) + g.columnWidth() / 2), int(g.yForMinute(minute) + 1));
    }
    static void ctrlWheel(CalendarPlannerView* view, int delta) {
        const QPointF at(200, 300);
        QWheelEvent wheel(at, view->viewport()->mapToGlobal(at), QPoint(), QPoint(0, delta),
                          Qt::NoButton, Qt::ControlModifier, Qt::NoScrollPhase, false);
        QCoreApplication::sendEvent(view->viewport(), &wheel);
    }

    ManualClock clock{kPlannerNow};
    // Refers to the clock, so it is declared after it and ends before it.
    ScopedClock clockScope{clock};
};

TEST_F(PlannerViewTest, OpensOnTodayScrolledToEightWithDaysByWindowWidth) {
    CalendarPlannerView* view = open();
    EXPECT_EQ(view->firstDay(), QDate(2026, 6, 10));
    EXPECT_EQ(view->dayCount(), 5);
    // 08:00 at zoom 1: 480 x 1.2.
    EXPECT_EQ(view->geometry().scrollY, 576);
    window.resize(799, 800);
    view->resize(799, 800);
    QCoreApplication::processEvents();
    EXPECT_EQ(view->dayCount(), 1);
}

TEST_F(PlannerViewTest, CtrlWheelZoomStopsAtItsLimits) {
    CalendarPlannerView* view = open();
    for (int i = 0; i < 30; ++i) {
        ctrlWheel(view, 120);
    }
    EXPECT_DOUBLE_EQ(view->zoom(), 2.5);
    // More turns than on the way up, as the way from 2.5 down to 0.5 is the longer one.
    for (int i = 0; i < 40; ++i) {
        ctrlWheel(view, -120);
    }
    EXPECT_DOUBLE_EQ(view->zoom(), 0.5);
}

TEST_F(PlannerViewTest, AHeldPressDraggedSelectsItsSlot) {
    CalendarPlannerView* view = open();
    QSignalSpy slots(view, &CalendarPlannerView::slotSelected);
    QWidget* viewport = view->viewport();
    QTest::mousePress(viewport, Qt::LeftButton, {}, pointAt(view, 1, 9 * 60));
    // The clock counts microseconds, hence the 1000. Moving it past the hold time starts the
    // selection without real waiting, and before any drag.
    clock.advance(int64_t(CalendarPlannerView::kHoldMilliseconds) * 1000);
    ASSERT_TRUE(view->selection());
    // Built by hand to describe a drag: no button changed in this event, but the left one is held.
    QMouseEvent drag(QEvent::MouseMove, pointAt(view, 1, 9 * 60 + 30),
                     viewport->mapToGlobal(pointAt(view, 1, 9 * 60 + 30)), Qt::NoButton,
                     Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(viewport, &drag);
    QTest::mouseRelease(viewport, Qt::LeftButton, {}, pointAt(view, 1, 9 * 60 + 30));
    ASSERT_EQ(slots.size(), 1);
    // Column 1 is 11 June. The extra pixel from pointAt does not show in the times, which come out
    // as whole slots.
    EXPECT_EQ(slots[0][0].value<DateTime>(), DateTime::local(2026, 6, 11, 9, 0));
    EXPECT_EQ(slots[0][1].value<DateTime>(), DateTime::local(2026, 6, 11, 9, 30));
}

TEST_F(PlannerViewTest, APlainClickSelectsNothingAndAPressOnAnEventActivatesIt) {
    CalendarPlannerView* view = open();
    CalendarEvent shift{DateTime::local(2026, 6, 10, 9), DateTime::local(2026, 6, 10, 12), false,
                        u"Ayşe Kaya — Mesai"_qs, Qt::blue, Qt::white, 7};
    view->setEvents({shift});
    QSignalSpy slots(view, &CalendarPlannerView::slotSelected);
    QSignalSpy activated(view, &CalendarPlannerView::eventActivated);
    // Press and release come with the clock standing still, so the hold time never passes and no
    // slot is selected.
    QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, pointAt(view, 2, 14 * 60));
    EXPECT_TRUE(slots.isEmpty());

    const std::vector<CalendarPlannerView::EventBox> boxes = view->eventBoxes();
    ASSERT_EQ(boxes.size(), 1u);
    QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, boxes[0].rect.center().toPoint());
    ASSERT_EQ(activated.size(), 1);
    // The payload comes back through the signal as it went in; any_cast throws if it holds
    // anything but an int.
    EXPECT_EQ(std::any_cast<int>(activated[0][0].value<CalendarEvent>().payload), 7);
}

TEST_F(PlannerViewTest, HolidayHeadersTakeTheirMarksColour) {
    CalendarPlannerView* view = open();
    const QColor closed = QColor::fromRgba(0xFFD32F2F);
    // From here on this colour hides the fixture's open(), so the view has to be opened first.
    const QColor open = QColor::fromRgba(0xFFEF5350);
    view->setDayMarks({{QDate(2026, 6, 11), {u"Bayram"_qs, closed}},
                       {QDate(2026, 6, 12), {u"Arife"_qs, open}}});
    const QImage image = view->viewport()->grab().toImage();
    const auto headerAt = [&](int day) {
        // Reads one pixel 3 px in from the column's left edge and 3 px below the top of the view,
        // inside the header.
        return image.pixelColor(int(view->geometry().xForDay(day)) + 3, 3);
    };
    EXPECT_EQ(headerAt(1), closed);
    EXPECT_EQ(headerAt(2), open);
    EXPECT_NE(headerAt(0), closed);
    EXPECT_NE(headerAt(0), open);
}

TEST_F(PlannerViewTest, PagingByDayStaysWithinAYearEitherSide) {
    CalendarPlannerView* view = open();
    QSignalSpy moved(view, &CalendarPlannerView::firstVisibleDayChanged);
    view->page(1);
    EXPECT_EQ(view->firstDay(), QDate(2026, 6, 11));
    view->page(1000);
    // The 1000 days are cut at one year from today, not from the day shown before.
    EXPECT_EQ(view->firstDay(), QDate(2027, 6, 10));
    view->page(1);
    // Three calls but two signals: paging at the limit changes nothing and reports nothing.
    EXPECT_EQ(moved.size(), 2);
    // A day set directly is held to the same reach, here a year back.
    view->setFirstDay(QDate(2020, 1, 1));
    EXPECT_EQ(view->firstDay(), QDate(2025, 6, 10));
}

}  // namespace
