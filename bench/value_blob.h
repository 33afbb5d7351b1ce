// The peers store the same typed values as the box store, encoded with the
// box store's own value encoding: what an application using them as its
// record cache would have to do.
#pragma once

#include <cstdint>
#include <span>
#include <string>

#include "quorv/type_registry.h"
#include "quorv/value.h"

namespace bench {

std::string encodeValue(const quorv::TypeRegistry& registry, const quorv::Value& value);
quorv::Value decodeValue(const quorv::TypeRegistry& registry, std::span<const std::uint8_t> bytes);

}  // namespace bench
