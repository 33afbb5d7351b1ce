/*
 * Fills the caller's buffer from OpenSSL's generator, chunk by chunk; an empty buffer makes no
 * call.
 */
#include "quorv/secure_random.h"

#include <openssl/rand.h>

#include <limits>

#include "quorv/quorv_error.h"

namespace quorv {

void fillSecureRandom(std::span<std::uint8_t> out) {
    while (!out.empty()) {
        // RAND_bytes takes its length as an int: with 32 bits, a 3 GiB span needs two calls.
        const std::size_t chunk =
            std::min<std::size_t>(out.size(), std::numeric_limits<int>::max());
        if (RAND_bytes(out.data(), static_cast<int>(chunk)) != 1) {
            throw QuorvError("The secure random source failed.");
        }
        out = out.subspan(chunk);
    }
}

}  // namespace quorv
