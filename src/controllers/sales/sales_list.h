#pragma once

#include <string>

#include "util/grid/request_grid.h"

class SessionContext;

// The registered session, or none (tests without one).
const SessionContext* salesSession();

// What the sales lists load: the first 200 active records of the selected
// business (of every business when none is selected) in the given order.
RequestGrid salesListRequest(std::string sortField, int sortOrder);
