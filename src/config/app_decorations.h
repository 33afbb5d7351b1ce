#pragma once

#include "config/box_decoration.h"

// The page gradient (top-left to bottom-right) and the app bar's fill with
// its one-pixel bottom border, both for the current mode.
BoxDecoration getBackgroundDecoration();
BoxDecoration getAppBarDecoration();
