/*
 * Checks how the middle part of a JSON Web Token is read: its claims, its expiry time and whether
 * that time has passed. The tests build tokens around a payload of their own and hand them to the
 * Jwt functions. Tokens of the wrong shape, or with a payload that is no JSON object, must raise
 * JwtError. The expiry tests add a clock set by hand, so the result doesn't depend on when they
 * run.
 */
#include <gtest/gtest.h>

#include "support/gtest_printers.h"
#include "util/auth/jwt.h"
#include "util/auth/jwt_error.h"
#include "util/base64_url.h"
#include "util/clock.h"

namespace {

// Header and last part are the same for each token, so differences between results come from the
// payload alone.
QString jwtWithPayload(const QByteArray& payload) {
    return QString::fromLatin1(Base64Url::encode(R"({"alg":"RS256","typ":"JWT"})") + '.' +
                               Base64Url::encode(payload) + ".c2lnbmF0dXJl");
}

TEST(Jwt, PayloadIsTheMiddlePartsJsonObject) {
    const Json claims = Jwt::payload(
        jwtWithPayload(R"({"sub":"u-1","name":"Ayşe","roles":["admin"],"exp":1700000000})"));
    EXPECT_EQ(claims["sub"], "u-1");
    EXPECT_EQ(claims["name"], "Ayşe");
    EXPECT_EQ(claims["roles"], Json::array({"admin"}));
}

struct BrokenTokenCase {
    const char* name;
    QString token;
};

class BrokenJwt : public ::testing::TestWithParam<BrokenTokenCase> {};

// Asks isExpired too: a token that can't be read must be an error there, not a yes or a no.
TEST_P(BrokenJwt, IsRefusedWithJwtError) {
    EXPECT_THROW(Jwt::payload(GetParam().token), JwtError);
    EXPECT_THROW(Jwt::isExpired(GetParam().token), JwtError);
}

// The + and / in payload_not_base64url belong to ordinary base64; the URL form uses - and _
// instead. The last two payloads are valid JSON, but a list and a text have no claims.
INSTANTIATE_TEST_SUITE_P(
    SignIn, BrokenJwt,
    ::testing::Values(BrokenTokenCase{"empty", QString()},
                      BrokenTokenCase{"opaque", u"XAaSs-och2yqUEz14aVDdU90W8tGWAw0"_qs},
                      BrokenTokenCase{"two_parts", u"eyJhIjoxfQ.eyJhIjoxfQ"_qs},
                      BrokenTokenCase{"encrypted_five_parts", u"a.b.c.d.e"_qs},
                      BrokenTokenCase{"payload_not_base64url", u"eyJhIjoxfQ.e+J/.sig"_qs},
                      BrokenTokenCase{"payload_not_json", jwtWithPayload("not json")},
                      BrokenTokenCase{"payload_a_list", jwtWithPayload("[1,2]")},
                      BrokenTokenCase{"payload_a_text", jwtWithPayload(R"("exp")")}),
    [](const auto& testInfo) { return std::string(testInfo.param.name); });

struct ExpiryCase {
    const char* name;
    QByteArray payload;
    std::optional<int64_t> microseconds;  // nothing: unreadable
};

class JwtExpiry : public ::testing::TestWithParam<ExpiryCase> {};

// Seconds become microseconds with the fraction kept: 1700000000.25 gives 1700000000250000.
TEST_P(JwtExpiry, ComesFromTheExpClaimInSeconds) {
    const QString token = jwtWithPayload(GetParam().payload);
    if (GetParam().microseconds) {
        const DateTime expiry = Jwt::expiry(token);
        EXPECT_EQ(expiry.microsecondsSinceEpoch(), *GetParam().microseconds);
        EXPECT_TRUE(expiry.isUtc());
    } else {
        EXPECT_THROW(Jwt::expiry(token), JwtError);
    }
}

// Times before 1970 are allowed and stay negative. 1e300 seconds can't be held in 64 bits of
// microseconds, so it must be refused instead of overflowing.
INSTANTIATE_TEST_SUITE_P(
    SignIn, JwtExpiry,
    ::testing::Values(ExpiryCase{"whole_seconds", R"({"exp":1700000000})", 1700000000000000},
                      ExpiryCase{"fraction", R"({"exp":1700000000.25})", 1700000000250000},
                      ExpiryCase{"before_1970", R"({"exp":-5})", -5000000},
                      ExpiryCase{"missing", R"({"iat":1700000000})", std::nullopt},
                      ExpiryCase{"null", R"({"exp":null})", std::nullopt},
                      ExpiryCase{"text", R"({"exp":"1700000000"})", std::nullopt},
                      ExpiryCase{"absurdly_far", R"({"exp":1e300})", std::nullopt}),
    [](const auto& testInfo) { return std::string(testInfo.param.name); });

// Walks over the boundary in steps of one microsecond: just before, exactly at and just after the
// expiry. Only the last counts as expired, so the comparison is strict.
TEST(Jwt, ExpiredOnlyOnceNowIsAfterTheExpiry) {
    const QString token = jwtWithPayload(R"({"exp":1700000000})");
    ManualClock clock(1700000000LL * 1000000 - 1);
    // The object needs a name: an unnamed one would end with this statement, before the checks
    // below.
    ScopedClock useClock(clock);
    EXPECT_FALSE(Jwt::isExpired(token));
    clock.advance(1);
    EXPECT_FALSE(Jwt::isExpired(token)) << "at the very moment of expiry";
    clock.advance(1);
    EXPECT_TRUE(Jwt::isExpired(token));
}

}  // namespace
