// Number fields of the download records: any JSON number is taken, absent
// and null read as nothing, and another kind fails the read with JsonError.
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

#include "util/json.h"

namespace JsonNumbers {

std::optional<double> real(const Json& object, std::string_view key);
// The fraction cut off; a number outside the 64-bit range fails the read.
std::optional<int64_t> truncated(const Json& object, std::string_view key);

}  // namespace JsonNumbers
