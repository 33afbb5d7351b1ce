#pragma once

#include <optional>
#include <string_view>

#include "util/date_time.h"
#include "util/json.h"

// A date-time field read as the maintenance records read theirs: the value's
// text parsed as ISO-8601; absent, null, another kind or a text that does not
// parse all give none.
std::optional<DateTime> lenientDateTime(const Json& object, std::string_view key);
