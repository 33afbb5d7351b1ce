/*
 * Checks the text encodings used for signing in and the requests built from them. Base64Url and
 * FormUrlEncoding are tested first with fixed pairs of input and output, because the later steps
 * rest on them: a PKCE challenge is URL-safe Base64, and the authorization URL carries
 * form-encoded values. Fixed inputs pin exact texts, while the random verifier, state and nonce
 * are checked by shape, by difference, and by whether the URL agrees with the values returned
 * beside it.
 */
#include <gtest/gtest.h>

#include <QRegularExpression>
#include <QUrlQuery>

#include "support/gtest_printers.h"
#include "util/auth/authorization_request.h"
#include "util/auth/identity_endpoints.h"
#include "util/auth/pkce.h"
#include "util/base64_url.h"
#include "util/http/form_url_encoding.h"

namespace {

struct Base64UrlCase {
    const char* name;
    QByteArray bytes;
    const char* encoded;
};

class Base64UrlTable : public ::testing::TestWithParam<Base64UrlCase> {};

// Encoding never writes padding, while decoding accepts the text both bare and correctly padded.
// The decoder returns an optional, so the empty row also demands an empty array rather than
// nullopt.
TEST_P(Base64UrlTable, EncodesWithoutPaddingAndDecodesWithOrWithout) {
    const auto& c = GetParam();
    EXPECT_EQ(Base64Url::encode(c.bytes), QByteArray(c.encoded));
    EXPECT_EQ(Base64Url::decode(c.encoded), c.bytes);
    QByteArray padded(c.encoded);
    // Padding fills the last group of four: "Zg" becomes "Zg==", "Zm8" becomes "Zm8=", and "Zm9v"
    // stays as it is.
    while (padded.size() % 4 != 0) {
        padded.append('=');
    }
    EXPECT_EQ(Base64Url::decode(padded), c.bytes);
}

// The bytes FB FF BF split into the six-bit values 62, 63, 62, 63, which are the two places where
// the URL alphabet differs from the standard one.
INSTANTIATE_TEST_SUITE_P(
    SignIn, Base64UrlTable,
    ::testing::Values(Base64UrlCase{"empty", "", ""}, Base64UrlCase{"one_byte", "f", "Zg"},
                      Base64UrlCase{"two_bytes", "fo", "Zm8"},
                      Base64UrlCase{"three_bytes", "foo", "Zm9v"},
                      Base64UrlCase{"url_alphabet", QByteArray("\xFB\xFF\xBF", 3), "-_-_"},
                      Base64UrlCase{"utf8_text", "Ayşe", "QXnFn2U"}),
    [](const auto& testInfo) { return std::string(testInfo.param.name); });

// A lone character after full groups, as in "Z" or "Zm9vY", carries six bits and cannot make a
// byte. Padding is refused where none is due, where there is too much of it, and anywhere but the
// end.
TEST(Base64Url, RefusesWhatNoEncoderWrites) {
    for (const char* text :
         {"Zm9v+", "Zm9v/", "Zm 9v", "Z", "Zm9vY", "Zm9v=", "Zg===", "=Zg", "Z=g="}) {
        EXPECT_EQ(Base64Url::decode(text), std::nullopt) << text;
    }
}

// Here padding is required: "QXnFn2U=" decodes, but the same text without its equals sign does
// not. "QQ==QQ==" is refused although each half is valid alone, because nothing may follow
// padding.
TEST(Base64Url, StandardAlphabetDecodesAsStrictly) {
    EXPECT_EQ(Base64Url::decodeStandard("+/+/"), QByteArray("\xFB\xFF\xBF", 3));
    EXPECT_EQ(Base64Url::decodeStandard("QXnFn2U="), QByteArray("Ayşe"));
    for (const char* text : {"QXnFn2U", "-_-_", "Zm9v-", "Zm 9v", "Z", "Zm9v=", "Zg===", "=Zg", "Z=g=", "QQ==QQ=="}) {
        EXPECT_EQ(Base64Url::decodeStandard(text), std::nullopt) << text;
    }
}

struct ComponentCase {
    const char* name;
    const char* text;
    const char* encoded;
};

class QueryComponentTable : public ::testing::TestWithParam<ComponentCase> {};

// The text is first turned into UTF-8 and each byte outside the unreserved set is escaped on its
// own, so ş becomes %C5%9F. A space becomes a plus, which is why a real plus has to become %2B.
TEST_P(QueryComponentTable, KeepsOnlyUnreservedCharacters) {
    EXPECT_EQ(FormUrlEncoding::encodeComponent(QString::fromUtf8(GetParam().text)),
              QByteArray(GetParam().encoded));
}

INSTANTIATE_TEST_SUITE_P(
    SignIn, QueryComponentTable,
    ::testing::Values(
        ComponentCase{"empty", "", ""}, ComponentCase{"unreserved", "AZaz09-._~", "AZaz09-._~"},
        ComponentCase{"space_becomes_plus", "openid profile", "openid+profile"},
        ComponentCase{"plus_is_encoded", "a+b", "a%2Bb"},
        ComponentCase{"redirect_uri", "velkora://callback", "velkora%3A%2F%2Fcallback"},
        ComponentCase{"form_delimiters", "k=v&x", "k%3Dv%26x"},
        ComponentCase{"sub_delims_and_percent", "!*'();@$,%", "%21%2A%27%28%29%3B%40%24%2C%25"},
        ComponentCase{"turkish_letters_as_utf8", "şİ", "%C5%9F%C4%B0"},
        ComponentCase{"line_break_and_tab", "a\r\n\tb", "a%0D%0A%09b"}),
    [](const auto& testInfo) { return std::string(testInfo.param.name); });

// A pair with an empty value keeps its name and equals sign. Keys and values are escaped before
// joining, so only the joining & and = remain unescaped.
TEST(FormUrlEncoding, JoinsPairsInTheGivenOrder) {
    EXPECT_EQ(
        FormUrlEncoding::encode({{u"grant_type"_qs, u"refresh_token"_qs},
                                 {u"refresh_token"_qs, u"a b/c"_qs},
                                 {u"client_id"_qs, u"velkora"_qs},
                                 {u"empty"_qs, QString()}}),
        QByteArray("grant_type=refresh_token&refresh_token=a+b%2Fc&client_id=velkora&empty="));
    EXPECT_EQ(FormUrlEncoding::encode({}), QByteArray());
}

// The challenge is the SHA-256 of the verifier's characters as they stand, written in URL-safe
// Base64; the verifier is not decoded first.
TEST(Pkce, ChallengeOfTheRfc7636AppendixBVerifier) {
    EXPECT_EQ(Pkce::challenge(u"dBjftJeZ4CVP-mB92K27uhbUJU1p1r_wW1gFWFOEjXk"_qs),
              u"E9Melhoa2OwvFrEMTJguCHaoeK1t8URWbuGJSstw-cM"_qs);
}

// Without padding, 32 bytes are 256 bits, and 256 / 6 rounds up to 43 characters. A challenge has
// the same shape since a SHA-256 digest is also 32 bytes. One repeated verifier would leave fewer
// than 50 entries in the set.
TEST(Pkce, VerifiersAre43UrlSafeCharactersAndNeverRepeat) {
    static const QRegularExpression kVerifierShape(u"^[A-Za-z0-9_-]{43}$"_qs);
    QSet<QString> seen;
    for (int i = 0; i < 50; ++i) {
        const QString verifier = Pkce::newVerifier();
        EXPECT_TRUE(kVerifierShape.match(verifier).hasMatch()) << verifier.toStdString();
        EXPECT_TRUE(kVerifierShape.match(Pkce::challenge(verifier)).hasMatch());
        seen.insert(verifier);
    }
    EXPECT_EQ(seen.size(), 50);
}

TEST(IdentityEndpoints, SitBelowTheRealmsProtocolPath) {
    const IdentityEndpoints endpoints(u"https://id.example.com"_qs, u"velkora"_qs);
    EXPECT_EQ(endpoints.authorization(),
              u"https://id.example.com/realms/velkora/protocol/openid-connect/auth");
    EXPECT_EQ(endpoints.token(),
              u"https://id.example.com/realms/velkora/protocol/openid-connect/token");
    EXPECT_EQ(endpoints.logout(),
              u"https://id.example.com/realms/velkora/protocol/openid-connect/logout");
}

// The whole URL is compared, so a changed order, scope or escape fails. The nonce "n 1" contains a
// space to show that caller-given values are encoded too, here as "n+1".
TEST(AuthorizationRequest, UrlHasTheParametersInOrder) {
    EXPECT_EQ(AuthorizationRequest::buildUrl(
                  u"https://id.example.com/realms/velkora/protocol/openid-connect/auth"_qs,
                  u"velkora-desktop"_qs, u"velkora://callback"_qs,
                  Pkce::challenge(u"dBjftJeZ4CVP-mB92K27uhbUJU1p1r_wW1gFWFOEjXk"_qs), u"st-1"_qs,
                  u"n 1"_qs),
              u"https://id.example.com/realms/velkora/protocol/openid-connect/auth"
              "?client_id=velkora-desktop"
              "&redirect_uri=velkora%3A%2F%2Fcallback"
              "&response_type=code"
              "&scope=openid+profile+email+offline_access"
              "&code_challenge=E9Melhoa2OwvFrEMTJguCHaoeK1t8URWbuGJSstw-cM"
              "&code_challenge_method=S256"
              "&state=st-1"
              "&nonce=n+1");
}

// The URL carries only the challenge, so the verifier must be kept from the returned request for
// the later token step. State and nonce are returned for the same reason: they can be compared
// with what comes back. Two requests with equal arguments must share none of the three values.
TEST(AuthorizationRequest, EachRequestHasItsOwnVerifierStateAndNonce) {
    const auto first =
        AuthorizationRequest::create(u"https://id/auth"_qs, u"c"_qs, u"velkora://callback"_qs);
    const auto second =
        AuthorizationRequest::create(u"https://id/auth"_qs, u"c"_qs, u"velkora://callback"_qs);
    const QUrlQuery query(QUrl(first.url).query());
    EXPECT_EQ(query.queryItemValue(u"code_challenge"_qs), Pkce::challenge(first.verifier));
    EXPECT_EQ(query.queryItemValue(u"state"_qs), first.state);
    EXPECT_EQ(query.queryItemValue(u"nonce"_qs), first.nonce);
    EXPECT_EQ(first.state.size(), 43);
    EXPECT_NE(first.state, first.nonce);
    EXPECT_NE(first.verifier, second.verifier);
    EXPECT_NE(first.state, second.state);
    EXPECT_NE(first.nonce, second.nonce);
}

}  // namespace
