// Date-time fields whose text may not be a date: such a text reads as none
// rather than failing the record.
#pragma once

#include <optional>
#include <string_view>

#include "util/date_time.h"
#include "util/json.h"

// A text parsed as ISO-8601; absent, null or a text that does not parse give
// none. A value of another kind fails the read with JsonError.
std::optional<DateTime> lenientDateTime(const Json& object, std::string_view key);

// As lenientDateTime, but a value of another kind also gives none.
std::optional<DateTime> lenientDateTimeOfAnyKind(const Json& object, std::string_view key);

