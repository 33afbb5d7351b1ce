/*
 * Follows a HostWindow from its hidden construction through its first frame to its closing.
 * showOnFirstFrame makes it visible; a bringToFront that comes earlier must not. Once shown,
 * bringToFront ends a minimized state but keeps a maximized one.
 */
#include "runner/host_window.h"

#include <gtest/gtest.h>
#include "case_name.h"

namespace {

TEST(HostWindow, StartsHiddenAtItsPlaceWithTheApplicationRootFillingIt) {
    HostWindow window;
    EXPECT_FALSE(window.isVisible());
    EXPECT_EQ(window.windowTitle(), QStringLiteral("Velkora"));
    EXPECT_EQ(window.geometry(), QRect(10, 10, 1280, 720));
    ASSERT_NE(window.root(), nullptr);
    EXPECT_EQ(window.root()->parentWidget(), &window);

    window.showOnFirstFrame();
    EXPECT_TRUE(window.isVisible());
    // rect() is in the window's own coordinates, so the root must start at 0,0 and have the
    // window's full size.
    EXPECT_EQ(window.root()->geometry(), window.rect());
}

TEST(HostWindow, AHandOffBeforeTheFirstFrameLeavesTheWindowHidden) {
    HostWindow window;
    window.bringToFront();
    EXPECT_FALSE(window.isVisible());
}

struct BringToFrontCase {
    const char* name;
    Qt::WindowStates before;
    // The expected state without the active flag, which the test masks out.
    Qt::WindowStates after;
};

class HostWindowBringToFrontTest : public ::testing::TestWithParam<BringToFrontCase> {};

TEST_P(HostWindowBringToFrontTest, ShowsTheWindowAgainInTheRightState) {
    HostWindow window;
    window.showOnFirstFrame();
    window.setWindowState(GetParam().before);
    window.bringToFront();
    EXPECT_TRUE(window.isVisible());
    // Whether the window also becomes active depends on the platform, so that flag is removed
    // before comparing. Minimized with maximized must lose only the minimized flag.
    EXPECT_EQ(window.windowState() & ~Qt::WindowActive, GetParam().after);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, HostWindowBringToFrontTest,
    ::testing::Values(
        BringToFrontCase{"NormalStaysNormal", Qt::WindowNoState, Qt::WindowNoState},
        BringToFrontCase{"MinimizedIsRestored", Qt::WindowMinimized, Qt::WindowNoState},
        BringToFrontCase{"MinimizedFromMaximizedIsMaximizedAgain",
                         Qt::WindowMinimized | Qt::WindowMaximized, Qt::WindowMaximized},
        BringToFrontCase{"MaximizedStaysMaximized", Qt::WindowMaximized, Qt::WindowMaximized}),
    CaseName());

TEST(HostWindow, ClosingItSaysSoOnce) {
    HostWindow window;
    int closes = 0;
    QObject::connect(&window, &HostWindow::closed, &window, [&closes] { ++closes; });
    window.showOnFirstFrame();
    window.close();
    // The signal must come exactly once for one close, so a listener can act on it without a
    // guard.
    EXPECT_EQ(closes, 1);
    EXPECT_FALSE(window.isVisible());
}

}  // namespace
