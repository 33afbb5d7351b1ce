// The operating system's cryptographically secure random source.
#pragma once

#include <cstdint>
#include <span>

namespace quorv {

// Fills `out` with secure random bytes; throws QuorvError when the source fails.
void fillSecureRandom(std::span<std::uint8_t> out);

}  // namespace quorv
