// Reading the claims of the identity server's tokens. Only the payload is
// decoded: the client does not verify signatures, since it takes the tokens
// straight from the token endpoint over TLS and never passes them on as proof.
#pragma once

#include <QStringView>

#include "util/date_time.h"
#include "util/json.h"

class Jwt {
public:
    // The claims of a compact JWT ("header.payload.signature"). Throws JwtError
    // when the token has not three parts, or its payload is not base64url of a
    // JSON object.
    static Json payload(QStringView token);

    // The moment of the "exp" claim (seconds since the epoch, fractions kept to
    // the microsecond), in UTC. Throws JwtError when it is missing, not a number
    // or out of any sensible range.
    static DateTime expiry(const Json& claims);
    static DateTime expiry(QStringView token) { return expiry(payload(token)); }

    // Whether the application clock's now is after the token's expiry (a token
    // is still valid at its very moment of expiry). Throws as expiry does.
    static bool isExpired(QStringView token);
};
