#pragma once

#include "util/date_time.h"
#include "util/json.h"

// A local date-time from the server's list form [year, month, day, hour, minute,
// second, ...] (five items: second 0; parts out of range carry over). Anything
// else gives the current local time and writes the error and the value to the
// console.
DateTime parseLocalDateTime(const Json& value);
