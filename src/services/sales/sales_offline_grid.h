#pragma once

#include "util/grid/grid_evaluator.h"

// How the sales boxes answer a grid query offline: passive records dropped
// first, top-level keys only, and the order operators passing every record as
// unknown ones do.
inline constexpr GridOptions kSalesOfflineGrid{
    .dropsPassive = true, .topLevelKeysOnly = true, .withoutOrderOperators = true};
