// How a running instance's window is shown again when a later start hands its
// launch over: a minimised window is restored to what it was, a maximised one
// stays maximised, any other is shown normally.
#pragma once

#include <Qt>

enum class WindowRestore { Restore, ShowMaximized, ShowNormal };

WindowRestore windowRestoreFor(Qt::WindowStates states);
