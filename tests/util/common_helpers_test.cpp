/*
 * Checks small helpers for text, dates, layout sizes and ids against written-out results. Where a
 * helper depends on the time or writes to the console, the test puts a ManualClock or a
 * ScopedConsoleCapture in place for its own scope, so the outcome can be compared exactly.
 */
#include <gtest/gtest.h>

#include <QRegularExpression>
#include <QSet>

#include <tuple>

#include "util/clock.h"
#include "util/console.h"
#include "util/layout_sizes.h"
#include "util/local_date_time_list.h"
#include "util/text_cut.h"
#include "util/turkish_text.h"
#include "util/uuid.h"

namespace {

struct SlugCase {
    const char* text;
    const char* slug;
};

// gtest prints parameters with this, so a failing case shows its text.
std::ostream& operator<<(std::ostream& out, const SlugCase& c) {
    return out << c.text;
}

class TextToUrl : public ::testing::TestWithParam<SlugCase> {};

TEST_P(TextToUrl, MakesAnAsciiSlugWithoutCollapsingHyphens) {
    EXPECT_EQ(textToUrl(QString::fromUtf8(GetParam().text)), QString::fromUtf8(GetParam().slug));
}

// Each of the three characters in " / " gives a hyphen, while the colon and the exclamation mark
// vanish. A space at the end stays as a hyphen too.
INSTANTIATE_TEST_SUITE_P(Helpers, TextToUrl,
                         ::testing::Values(SlugCase{"Çay Ocağı / Şube", "cay-ocagi---sube"},
                                           SlugCase{"İstanbul", "istanbul"},
                                           SlugCase{"Fiyat: 100 TL!", "fiyat-100-tl"},
                                           SlugCase{"IĞDIR ÜSKÜDAR", "igdir-uskudar"},
                                           SlugCase{"a  b ", "a--b-"}, SlugCase{"", ""}));

TEST(TurkishToEnglishLetters, ReplacesOnlyTheTurkishLetters) {
    EXPECT_EQ(turkishToEnglishLetters(u"ABC"_qs), u"ABC");
    EXPECT_EQ(turkishToEnglishLetters(u"IĞDIR"_qs), u"IGDIR");
    EXPECT_EQ(turkishToEnglishLetters(u"ğüşıöçĞÜŞİÖÇ"_qs), u"gusiocGUSIOC");
    EXPECT_EQ(turkishToEnglishLetters(QString()), QString());
}

// Ordinary upper-casing turns i into a dotless I; Turkish needs i to become İ and ı to become I.
TEST(TurkishUpper, GivesTheSmallIItsDotAndTheDotlessOneNone) {
    EXPECT_EQ(turkishUpper(u"fiş no: 0042"_qs), u"FİŞ NO: 0042"_qs);
    EXPECT_EQ(turkishUpper(u"ılık İzmir"_qs), u"ILIK İZMİR"_qs);
    EXPECT_EQ(turkishUpper(u"çöğüş"_qs), u"ÇÖĞÜŞ"_qs);
}

// The smile takes two UTF-16 units, numbers 3 and 4 of the text after "ab". A cut at 3 would split
// them, so only "ab" is left; a cut at 4 keeps the pair.
TEST(LeftWhole, CutsAtCodeUnitsButNeverBetweenASurrogatePair) {
    const QString smile = u"\U0001F600"_qs;
    const std::vector<std::tuple<QString, qsizetype, QString>> cases{
        {u"abcdef"_qs, 3, u"abc"_qs},
        {u"abc"_qs, 5, u"abc"_qs},
        {u"ab"_qs + smile + u"c", 3, u"ab"_qs},
        {u"ab"_qs + smile + u"c", 4, u"ab"_qs + smile},
        {smile, 1, QString()},
        {u"abc"_qs, 0, QString()},
        // A lone high surrogate is no pair: cut like any unit.
        {u"ab"_qs + QChar(0xD83D) + u"c", 3, u"ab"_qs + QChar(0xD83D)},
    };
    for (const auto& [text, units, expected] : cases) {
        EXPECT_EQ(leftWhole(text, units), expected) << text.toStdString() << " " << units;
    }
}

TEST(ParseLocalDateTime, ReadsTheServersListForm) {
    EXPECT_EQ(parseLocalDateTime(Json{2024, 3, 15, 9, 30, 5}).toIso8601(),
              u"2024-03-15T09:30:05.000");
    EXPECT_EQ(parseLocalDateTime(Json{2024, 3, 15, 9, 30}).toIso8601(), u"2024-03-15T09:30:00.000");
    // A seventh item is ignored: the 999 does not turn into milliseconds.
    EXPECT_EQ(parseLocalDateTime(Json{2024, 3, 15, 9, 30, 5, 999}).toIso8601(),
              u"2024-03-15T09:30:05.000");
    // Month 13 rolls over into January of the next year and is not treated as an error.
    EXPECT_EQ(parseLocalDateTime(Json{2024, 13, 1, 0, 0}).toIso8601(), u"2025-01-01T00:00:00.000");
    EXPECT_FALSE(parseLocalDateTime(Json{2024, 3, 15, 9, 30}).isUtc());
}

// Too few items, a fraction, a string, null and an empty list all count as unreadable. The manual
// clock stands still, so the result can be compared with `now` for equality.
TEST(ParseLocalDateTime, GivesTheCurrentTimeForAnythingElse) {
    ManualClock clock(DateTime::utc(2030, 6, 1, 12).microsecondsSinceEpoch());
    ScopedClock scoped(clock);
    const DateTime now = DateTime::now();
    for (const Json& value : {Json{2024, 3, 15}, Json{2024, 3, 15, 9, 30.5},
                              Json("2024-03-15T09:30:00"), Json(nullptr), Json::array()}) {
        EXPECT_EQ(parseLocalDateTime(value), now) << value.dump();
    }
}

// Items are counted from 0, so item 4 is the minutes. The error comes first, then the value as
// compact JSON; a readable list writes nothing.
TEST(ParseLocalDateTime, WritesTheErrorAndTheValueToTheConsole) {
    ScopedConsoleCapture console;
    parseLocalDateTime(Json{2024, 3, 15, 9, "30"});
    EXPECT_EQ(console.lines(),
              (QStringList{u"item 4 is not an integer"_qs, u"[2024,3,15,9,\"30\"]"_qs}));
    console.clear();
    parseLocalDateTime(Json{2024, 3, 15, 9, 30});
    EXPECT_TRUE(console.lines().isEmpty());
}

// The values sit on both sides of each limit: the share of the width is 0.55 at 1000, 0.7 at 999
// and 800, and 0.95 at 799. The loader sizes are 0.4, 0.5 and 0.8 of the shorter side, the share
// growing as the screen gets narrower.
TEST(LayoutSizes, WidthRulesFollowTheScreenWidth) {
    EXPECT_DOUBLE_EQ(getSuitableWidth(1000), 550);
    EXPECT_DOUBLE_EQ(getSuitableWidth(999), 699.3);
    EXPECT_DOUBLE_EQ(getSuitableWidth(799), 759.05);
    EXPECT_DOUBLE_EQ(getSuitableWidth(800), 560);
    EXPECT_DOUBLE_EQ(getResponsiveLoaderSize(QSizeF(1200, 700)), 280);
    EXPECT_DOUBLE_EQ(getResponsiveLoaderSize(QSizeF(900, 1000)), 450);
    EXPECT_DOUBLE_EQ(getResponsiveLoaderSize(QSizeF(500, 300)), 240);
}

// The pattern fixes the version digit 4 and a variant digit of 8, 9, a or b; the set would shrink
// below 100 if an id came twice.
TEST(GenerateUUID, GivesDistinctVersion4TextsInLowerCase) {
    static const QRegularExpression form(
        QStringLiteral("^[0-9a-f]{8}-[0-9a-f]{4}-4[0-9a-f]{3}-[89ab][0-9a-f]{3}-[0-9a-f]{12}$"));
    QSet<QString> seen;
    for (int i = 0; i < 100; ++i) {
        const QString id = generateUUID();
        EXPECT_TRUE(form.match(id).hasMatch()) << id.toStdString();
        seen.insert(id);
    }
    EXPECT_EQ(seen.size(), 100);
}

}  // namespace
