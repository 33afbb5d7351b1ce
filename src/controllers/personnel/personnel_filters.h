#pragma once

#include <vector>

#include "util/grid/filter_param.h"

// "passive" equal to false and "businessId" equal to the selected business's
// id (to the empty text when none is selected, so that nothing matches).
std::vector<FilterParam> activeOfSelectedBusiness();
