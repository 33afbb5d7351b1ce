/*
 * Checks how a command line becomes a QStringList, first through two text helpers and then through
 * whole command lines in UTF-16 and in argv form. The helpers run from tables with one named row
 * for each input. Bad input raises no error: a conversion gives empty text, and a whole command
 * line keeps an empty entry in the bad argument's place.
 */
#include "runner/entrypoint_arguments.h"

#include <gtest/gtest.h>

#include <string>
#include "case_name.h"

namespace {

struct Utf16Case {
    // Becomes part of the test's name through CaseName, so it must be unique in its table and hold
    // only characters GoogleTest allows in names.
    const char* name;
    std::u16string text;
    std::string utf8;
};

class Utf16ToUtf8Test : public ::testing::TestWithParam<Utf16Case> {};

TEST_P(Utf16ToUtf8Test, ConvertsOrGivesEmptyText) {
    // Empty text is the answer both for empty input and for broken surrogates, so the "Empty" and
    // "LoneLowSurrogate" rows expect the same value.
    EXPECT_EQ(EntrypointArguments::utf16ToUtf8(GetParam().text), GetParam().utf8);
}

// U+1F600 is the pair D83D DE00 in UTF-16 and F0 9F 98 80 in UTF-8. Its expected text is split
// before "b", because a hex escape would take that letter as one more digit. "NulInside" gives its
// length of 3, as a plain literal would end at the NUL.
INSTANTIATE_TEST_SUITE_P(
    Cases, Utf16ToUtf8Test,
    ::testing::Values(
        Utf16Case{"Empty", u"", ""},
        Utf16Case{"Ascii", u"velkora://callback?code=1", "velkora://callback?code=1"},
        Utf16Case{"TwoAndThreeByteForms", u"\u0130zmir \u015Fube \u20BA",
                  "\xC4\xB0zmir \xC5\x9F"
                  "ube \xE2\x82\xBA"},
        Utf16Case{"SurrogatePair", u"a\U0001F600b",
                  "a\xF0\x9F\x98\x80"
                  "b"},
        Utf16Case{"LoneHighSurrogateAtTheEnd", std::u16string{u'a', char16_t(0xD83D)}, ""},
        Utf16Case{"HighSurrogateBeforeAnOrdinaryUnit", std::u16string{char16_t(0xD83D), u'a'}, ""},
        Utf16Case{"LoneLowSurrogate", std::u16string{u'a', char16_t(0xDE00), u'b'}, ""},
        Utf16Case{"SwappedPair", std::u16string{char16_t(0xDE00), char16_t(0xD83D)}, ""},
        Utf16Case{"NulInside", std::u16string{u'a', u'\0', u'b'}, std::string("a\0b", 3)}),
    CaseName());

struct Utf8Case {
    const char* name;
    std::string bytes;
    bool valid;
};

class Utf8ValidityTest : public ::testing::TestWithParam<Utf8Case> {};

TEST_P(Utf8ValidityTest, AcceptsOnlyWellFormedUtf8) {
    EXPECT_EQ(EntrypointArguments::isValidUtf8(GetParam().bytes), GetParam().valid);
}

// The rows sit on the edges of UTF-8: F4 8F BF BF is U+10FFFF, while F4 90 80 80 would be
// U+110000. C0 AF and E0 80 AF spell "/" in more bytes than it needs, and ED A0 80 would be the
// surrogate U+D800.
INSTANTIATE_TEST_SUITE_P(
    Cases, Utf8ValidityTest,
    ::testing::Values(Utf8Case{"Empty", "", true}, Utf8Case{"Ascii", "code=1", true},
                      Utf8Case{"Turkish", "\xC4\xB0zmir", true},
                      Utf8Case{"FourByteForm", "\xF0\x9F\x98\x80", true},
                      Utf8Case{"HighestCodePoint", "\xF4\x8F\xBF\xBF", true},
                      Utf8Case{"BeyondTheHighestCodePoint", "\xF4\x90\x80\x80", false},
                      Utf8Case{"OverlongSlash", "\xC0\xAF", false},
                      Utf8Case{"OverlongThreeByte", "\xE0\x80\xAF", false},
                      Utf8Case{"EncodedSurrogate", "\xED\xA0\x80", false},
                      Utf8Case{"TruncatedSequence", "a\xE2\x82", false},
                      Utf8Case{"StrayContinuation",
                               "a\x80"
                               "b",
                               false},
                      Utf8Case{"Latin1Byte", "\xFE", false}),
    CaseName());

TEST(EntrypointArguments, FromUtf16DropsTheProgramAndEmptiesOnlyTheInvalidArgument) {
    // The third entry ends in an unpaired high surrogate. It must leave an empty entry, not
    // vanish, so that the argument after it keeps its position.
    const std::vector<std::u16string> commandLine{
        u"C:\\Program Files\\Velkora\\velkora2.exe", u"velkora://callback?code=1",
        std::u16string{u'x', char16_t(0xD800)}, u"\u015Eube"};
    EXPECT_EQ(EntrypointArguments::fromUtf16(commandLine),
              (QStringList{QStringLiteral("velkora://callback?code=1"), QString(),
                           QStringLiteral("\u015Eube")}));
    // A command line without even a program name gives an empty list too.
    EXPECT_TRUE(EntrypointArguments::fromUtf16({}).isEmpty());
    EXPECT_TRUE(EntrypointArguments::fromUtf16({u"velkora2.exe"}).isEmpty());
}

TEST(EntrypointArguments, FromArgvDropsTheProgramAndEmptiesOnlyTheInvalidArgument) {
    const char* const argv[] = {"/opt/velkora/velkora2", "velkora://callback?code=1",
                                "\xC4\xB0zmir", "bad\xFF", ""};
    // The two empty entries differ in origin: "bad\xFF" is emptied as invalid UTF-8, while the
    // last argument was empty from the start.
    EXPECT_EQ(EntrypointArguments::fromArgv(5, argv),
              (QStringList{QStringLiteral("velkora://callback?code=1"),
                           QStringLiteral("\u0130zmir"), QString(), QString()}));
    // The count of 1 bounds the reading, although the array holds four more arguments.
    EXPECT_TRUE(EntrypointArguments::fromArgv(1, argv).isEmpty());
}

}  // namespace
