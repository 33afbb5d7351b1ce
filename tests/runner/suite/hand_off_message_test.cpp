/*
 * Pins the rules for the message that carries a launch link from one start to another. linkOf
 * picks the link out of the arguments, encode turns it into bytes and decode checks those bytes
 * again on arrival. describe gives the form of a link that may be logged.
 */
#include "runner/hand_off_message.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include "case_name.h"

namespace {

struct DecodeCase {
    const char* name;
    QByteArray message;
    // An empty QString means an accepted message without a link; nullopt means a refused message.
    std::optional<QString> link;
};

// Pads the 24 bytes of the prefix with "a" up to `size`. A smaller size would give the prefix
// alone, longer than asked for.
QByteArray linkOfSize(qsizetype size) {
    QByteArray link("velkora://callback?code=");
    return link + QByteArray(size - link.size(), 'a');
}

class HandOffDecodeTest : public ::testing::TestWithParam<DecodeCase> {};

TEST_P(HandOffDecodeTest, PassesOnlyApplicationLinksOfBoundedSize) {
    EXPECT_EQ(HandOffMessage::decode(GetParam().message), GetParam().link);
}

// The limit is inclusive: kMaxBytes passes and one byte more is refused. The scheme matches in
// either case, and the link comes back spelled as it was sent. It must match whole, so "velkorax"
// is refused although it begins with the right letters.
INSTANTIATE_TEST_SUITE_P(
    Cases, HandOffDecodeTest,
    ::testing::Values(DecodeCase{"PlainStartIsEmpty", {}, QString()},
                      DecodeCase{"CallbackLink", "velkora://callback?code=1",
                                 QStringLiteral("velkora://callback?code=1")},
                      DecodeCase{"SchemeInCapitals", "VELKORA://callback?code=1",
                                 QStringLiteral("VELKORA://callback?code=1")},
                      DecodeCase{"LinkOfTheLargestSize", linkOfSize(HandOffMessage::kMaxBytes),
                                 QString::fromLatin1(linkOfSize(HandOffMessage::kMaxBytes))},
                      DecodeCase{"OneByteTooLong", linkOfSize(HandOffMessage::kMaxBytes + 1),
                                 std::nullopt},
                      DecodeCase{"WebLink", "https://example.org/callback?code=1", std::nullopt},
                      DecodeCase{"FileLink", "file:///etc/passwd", std::nullopt},
                      DecodeCase{"SchemeAsPrefixOfAnother", "velkorax://callback", std::nullopt},
                      DecodeCase{"NotALink", "callback?code=1", std::nullopt},
                      DecodeCase{"NotUtf8", "velkora://callback?code=\xFF", std::nullopt},
                      // A message ends at a line break, so no link may hold one.
                      DecodeCase{"LineBreakInside", "velkora://callback?code=1\n2", std::nullopt}),
    CaseName());

TEST(HandOffMessage, TheLaunchLinkIsTheFirstApplicationLinkAmongTheArguments) {
    // Options and web links before the link are skipped, and a second application link after it is
    // ignored.
    EXPECT_EQ(HandOffMessage::linkOf({QStringLiteral("--verbose"), QStringLiteral("https://a.org"),
                                      QStringLiteral("velkora://callback?code=2"),
                                      QStringLiteral("velkora://other")}),
              QStringLiteral("velkora://callback?code=2"));
    EXPECT_EQ(HandOffMessage::linkOf({QStringLiteral("https://a.org")}), QString());
    EXPECT_EQ(HandOffMessage::linkOf({}), QString());
}

TEST(HandOffMessage, ALogNamesTheLinkWithoutItsQuery) {
    // The query may hold a sign-in code, so it is cut off together with the fragment.
    EXPECT_EQ(HandOffMessage::describe(QStringLiteral("velkora://callback?code=1&state=2#x")),
              QStringLiteral("velkora://callback"));
    // The user and password before the host go as well; the host and path stay.
    EXPECT_EQ(HandOffMessage::describe(QStringLiteral("velkora://u:p@host/path?q")),
              QStringLiteral("velkora://host/path"));
}

TEST(HandOffMessage, EncodingCarriesApplicationLinksOnly) {
    // The letter outside ASCII shows that both directions use the same encoding.
    EXPECT_EQ(HandOffMessage::decode(HandOffMessage::encode(QStringLiteral("velkora://c?x=ş"))),
              QStringLiteral("velkora://c?x=ş"));
    // A foreign link encodes to no bytes, which decode reads as a plain start.
    EXPECT_TRUE(HandOffMessage::encode(QStringLiteral("https://a.org")).isEmpty());
    EXPECT_TRUE(HandOffMessage::encode(QString()).isEmpty());
}

}  // namespace
