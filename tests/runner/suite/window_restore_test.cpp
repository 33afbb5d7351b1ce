/*
 * Checks windowRestoreFor against a table that pairs a window's state flags with the way the
 * window is shown again, each row running as a test of its own.
 */
#include "runner/window_restore.h"

#include <gtest/gtest.h>

#include <string>
#include "case_name.h"

namespace {

struct RestoreCase {
    const char* name;
    // Flags can be combined. Minimized with maximized expects Restore, as minimized alone does,
    // and adding the active flag to maximized changes nothing.
    Qt::WindowStates states;
    // Full screen expects ShowNormal, the same as a window with no flags.
    WindowRestore restore;
};

class WindowRestoreTest : public ::testing::TestWithParam<RestoreCase> {};

TEST_P(WindowRestoreTest, ChoosesHowTheWindowIsShownAgain) {
    EXPECT_EQ(windowRestoreFor(GetParam().states), GetParam().restore);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, WindowRestoreTest,
    ::testing::Values(RestoreCase{"Normal", Qt::WindowNoState, WindowRestore::ShowNormal},
                      RestoreCase{"Active", Qt::WindowActive, WindowRestore::ShowNormal},
                      RestoreCase{"Minimized", Qt::WindowMinimized, WindowRestore::Restore},
                      RestoreCase{"MinimizedFromMaximized",
                                  Qt::WindowMinimized | Qt::WindowMaximized,
                                  WindowRestore::Restore},
                      RestoreCase{"Maximized", Qt::WindowMaximized, WindowRestore::ShowMaximized},
                      RestoreCase{"MaximizedAndActive", Qt::WindowMaximized | Qt::WindowActive,
                                  WindowRestore::ShowMaximized},
                      RestoreCase{"FullScreen", Qt::WindowFullScreen, WindowRestore::ShowNormal}),
    CaseName());

}  // namespace
