#pragma once

#include <optional>
#include <string_view>

#include "util/date_time.h"
#include "util/json.h"

// A local date-time from the server's list form [year, month, day, hour, minute,
// second, ...] (five items: second 0; parts out of range carry over). Anything
// else gives the current local time and writes the error and the value to the
// console.
DateTime parseLocalDateTime(const Json& value);

// A date-time field in either of the server's forms: a list through
// parseLocalDateTime, any other value through its text as ISO-8601. Absent,
// null or a text that does not parse give none; nothing fails the read.
std::optional<DateTime> listOrIsoDateTime(const Json& object, std::string_view key);
