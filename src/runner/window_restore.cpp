/*
 * Tests minimised before maximised, so a window with both flags is restored rather than shown
 * maximised.
 */
#include "runner/window_restore.h"

WindowRestore windowRestoreFor(Qt::WindowStates states) {
    if (states.testFlag(Qt::WindowMinimized)) {
        return WindowRestore::Restore;
    }
    if (states.testFlag(Qt::WindowMaximized)) {
        return WindowRestore::ShowMaximized;
    }
    return WindowRestore::ShowNormal;
}
