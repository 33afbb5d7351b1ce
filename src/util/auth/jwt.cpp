/*
 * Decodes a token's middle part into claims and works out its expiry from them. isExpired goes
 * through both steps on each call, and every unreadable input ends as a JwtError.
 */
#include "util/auth/jwt.h"

#include <cmath>

#include "util/auth/jwt_error.h"
#include "util/base64_url.h"

namespace {

// Year 5138 and its mirror: far beyond any token, near enough to stay exact in
// microseconds.
constexpr double kJwtMaxEpochSeconds = 1e11;

}  // namespace

Json Jwt::payload(QStringView token) {
    const auto parts = token.split(u'.');
    // Empty parts count, so "a..c" passes here and fails below for its empty payload.
    if (parts.size() != 3) {
        throw JwtError("a JWT has three parts separated by dots, this one has " +
                       std::to_string(parts.size()));
    }
    const auto bytes = Base64Url::decode(parts[1].toLatin1());
    if (!bytes) {
        throw JwtError("the JWT payload is not base64url");
    }
    // With exceptions turned off, malformed text gives a discarded value, which is no object
    // either, so one check covers both cases.
    Json claims = Json::parse(bytes->begin(), bytes->end(), nullptr, false);
    if (!claims.is_object()) {
        throw JwtError("the JWT payload is not a JSON object");
    }
    return claims;
}

DateTime Jwt::expiry(const Json& claims) {
    const auto found = claims.find("exp");
    if (found == claims.end() || !found->is_number()) {
        throw JwtError("the JWT has no numeric \"exp\" claim");
    }
    // The range is checked on the double before any integer conversion, so a huge number is
    // refused first. At the limit, 1e11 seconds make 1e17 microseconds, which fits in 64 bits. An
    // "exp" of 1700000000.5 becomes 1700000000500000.
    const double seconds = found->get<double>();
    if (!std::isfinite(seconds) || std::abs(seconds) > kJwtMaxEpochSeconds) {
        throw JwtError("the JWT's \"exp\" claim is out of range");
    }
    // Integers convert exactly; a fraction is rounded to the microsecond.
    const int64_t micros = found->is_number_float() ? std::llround(seconds * 1e6)
                                                    : found->get<int64_t>() * int64_t{1000000};
    return DateTime::fromMicrosecondsSinceEpoch(micros, true);
}

bool Jwt::isExpired(QStringView token) {
    return DateTime::now().microsecondsSinceEpoch() > expiry(token).microsecondsSinceEpoch();
}
