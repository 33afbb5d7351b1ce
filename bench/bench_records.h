// The records every store is measured with: ~300 bytes of JSON-like values
// (a record's map as the entity caches hold them) under UUID-like keys.
#pragma once

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "quorv/value.h"

namespace bench {

std::string keyOf(std::uint64_t index);
quorv::Value recordOf(std::uint64_t index, std::uint64_t version = 0);

// `count` entries starting at `first`.
std::vector<std::pair<quorv::Key, quorv::Value>> entries(std::uint64_t first, std::uint64_t count,
                                                         std::uint64_t version = 0);

}  // namespace bench
