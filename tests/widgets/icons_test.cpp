// Colour pairs by seed and the icon font's glyph table: every name the
// sources ask for is in it, with the font's own code point.

#include "config/app_icon_palette.h"
#include "config/app_icons.h"
#include "design_test_fixture.h"
#include "icon_scan_root.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QRegularExpression>

#include <map>

#include "support/gtest_printers.h"

// Checks which colour pair a seed text gets and which glyph an icon name or a mapped code point
// gets. The colour tests compare seed hashes and palette indexes with worked values and with a
// formula written out in the test. The last two tests set the glyph table against the font's own:
// one map is parsed from the installed style sheet, another is gathered by scanning the source
// tree, and each name found there has to resolve to the font's code point. They therefore need the
// font package installed and the sources readable at run time.
class IconPaletteTest : public DesignTest {};

TEST_F(IconPaletteTest, SeedsPickTheirPairsByHash) {
    // Each step multiplies by 31 and adds the next unit: 97, then 97 * 31 + 98 = 3105, then 3105 *
    // 31 + 99 = 96354. The index is the hash modulo 10, here 4.
    EXPECT_EQ(AppIconPalette::seedHash(u"abc"), 96354u);
    EXPECT_EQ(AppIconPalette::indexForSeed(u"abc"), 4);
    EXPECT_EQ(AppIconPalette::forSeed(u"abc").first.rgba(), 0xFFFFB300u);
    EXPECT_EQ(AppIconPalette::forSeed(u"abc").second.rgba(), 0xFFFF6D00u);
    EXPECT_EQ(AppIconPalette::indexForSeed(u"Ana Panel"), 0);
    EXPECT_EQ(AppIconPalette::forSeed(u"Ana Panel").first.rgba(), 0xFF00B8D4u);
    // With no units to add the hash stays 0, so an empty seed gets the pair at index 0.
    EXPECT_EQ(AppIconPalette::seedHash(u""), 0u);
    EXPECT_EQ(AppIconPalette::indexForSeed(u""), 0);
}

TEST_F(IconPaletteTest, LongSeedsWrapLikeTheModularFormula) {
    const QString seed = QStringLiteral("Malzeme Talep Yetkileri ve uzun bir başlık daha");
    quint64 h = 0;
    for (const QChar c : seed) {
        // The hash is cut to 31 bits after each unit. It stays below 2^31 before the
        // multiplication, so the product fits easily in 64 bits.
        h = (h * 31 + c.unicode()) % (quint64(1) << 31);
    }
    EXPECT_EQ(AppIconPalette::seedHash(seed), quint32(h));
    EXPECT_EQ(AppIconPalette::indexForSeed(seed), int(h % 10));
}

TEST_F(IconPaletteTest, TurkishLettersCountAsSingleUnits) {
    // "ş" is one UTF-16 unit (0x15F), not two bytes.
    EXPECT_EQ(AppIconPalette::seedHash(u"ş"), 0x15Fu);
    // With 0x15F being 351, this is 97 * 31 + 351 = 3358. Counting UTF-8 bytes would take one more
    // step and give another value.
    EXPECT_EQ(AppIconPalette::seedHash(u"aş"), 97u * 31u + 0x15Fu);
    // Accented letters are not folded to plain ones, so the two spellings hash differently.
    EXPECT_NE(AppIconPalette::seedHash(u"İşletme"), AppIconPalette::seedHash(u"Isletme"));
}

TEST_F(IconPaletteTest, GlyphsResolveByNameAndMappedCodePoint) {
    EXPECT_EQ(AppIcons::glyph(u"space_dashboard"), char32_t(0xE66B));
    EXPECT_EQ(AppIcons::glyph(u"dark_mode"), AppIcons::kDarkMode);
    EXPECT_EQ(AppIcons::glyph(u"no_such_icon"), std::nullopt);
    EXPECT_EQ(AppIcons::glyph(u""), std::nullopt);
    // These code points come from another numbering than the font's: each is mapped to a glyph,
    // which must be the one its name gives. A value without a mapping, such as 0x41 below, gives
    // nullopt.
    EXPECT_EQ(AppIcons::fromSolid(0xF52B), AppIcons::glyph(u"logout"));
    EXPECT_EQ(AppIcons::fromRegular(0xF073), AppIcons::glyph(u"calendar_month"));
    EXPECT_EQ(AppIcons::fromSolid(0x41), std::nullopt);
}

TEST_F(IconPaletteTest, EveryMenuCodePointHasAGlyph) {
    for (const char32_t solid :
         {0xF508, 0xF233, 0xF201, 0xF51E, 0xF140, 0xF02C, 0xF1FE, 0xF509, 0xF46D, 0xF2BB,
          0xF013, 0xF468, 0xF071, 0xF07A, 0xF7D9, 0xF494, 0xF4D7, 0xF788, 0xF3ED, 0xF625,
          0xF56C, 0xF0AE, 0xE098, 0xE097, 0xF19C, 0xF200, 0xF542, 0xF5FD, 0xF1DD, 0xF135,
          0xF09E, 0xF127, 0xF0CA, 0xF0AC, 0xF1DE, 0xF46C, 0xF0EE, 0xF4FB, 0xF52B}) {
        // Only the presence of a mapping is checked here, not which glyph it leads to. A failure
        // prints the code point in hex, as it is written in the list.
        EXPECT_TRUE(AppIcons::fromSolid(solid).has_value()) << std::hex << quint32(solid);
    }
    for (const char32_t regular :
         {0xF15C, 0xF073, 0xF274, 0xF2C2, 0xF2B9, 0xF07C, 0xF080, 0xF15B}) {
        EXPECT_TRUE(AppIcons::fromRegular(regular).has_value()) << std::hex << quint32(regular);
    }
}

namespace {

// The icon font's own names and code points, from the font package's style
// sheet variables ("content_copy": e14d).
std::map<QString, char32_t> iconFontCodePoints() {
    QFile file(QStringLiteral(
        "/usr/share/fonts-material-design-icons-iconfont/scss/_variables.scss"));
    std::map<QString, char32_t> points;
    // A missing style sheet gives an empty map and no failure here; the callers' size check
    // reports it.
    if (!file.open(QIODevice::ReadOnly)) {
        return points;
    }
    static const QRegularExpression entry(QStringLiteral(R"re("([a-z0-9_]+)":\s*([0-9a-f]+))re"));
    const QString text = QString::fromUtf8(file.readAll());
    for (auto match = entry.globalMatch(text); match.hasNext();) {
        const QRegularExpressionMatch found = match.next();
        // The digits are read as base 16, so "e14d" becomes 0xE14D. A name listed twice keeps its
        // last value.
        points[found.captured(1)] = char32_t(found.captured(2).toUInt(nullptr, 16));
    }
    return points;
}

// The text of a call's first argument, from just after its "(".
QString firstCallArgument(const QString& text, qsizetype from) {
    // Counts the brackets opened inside the argument, so that only a comma or closing bracket
    // outside them ends it. From "pick(a, b), size)" the first comma is met at depth 1 and passed,
    // the second at depth 0, which gives "pick(a, b)".
    int depth = 0;
    for (qsizetype i = from; i < text.size(); ++i) {
        const QChar c = text[i];
        if (c == u'(' || c == u'[' || c == u'{') {
            ++depth;
        } else if (c == u')' || c == u']' || c == u'}') {
            // At depth 0 this bracket closes the call itself, so the argument was the only one, or
            // empty.
            if (depth == 0) {
                return text.mid(from, i - from);
            }
            --depth;
        } else if (c == u',' && depth == 0) {
            return text.mid(from, i - from);
        }
    }
    // The text ended before the argument did, so all that is left is returned.
    return text.mid(from);
}

// Texts of char16_t literals used for other things than icons in sources
// that name icons (media groups, menu values, units).
const QStringList kNotIconNames{u"all"_qs,       u"audio"_qs,   u"doc"_qs,  u"pdf"_qs,
                                u"sheet"_qs,     u"slides"_qs,  u"video"_qs, u"dimension"_qs,
                                u"measure"_qs,   u"enable"_qs,  u"name"_qs, u"privilege"_qs,
                                u"sn"_qs};

// Every icon name the sources ask for, with where: the literal first argument
// of AppIcons::glyph and of every helper whose name ends in glyph or icon (or
// is `named`), and every u"snake_case" literal of a source that includes the
// icon table, except the few listed above.
std::map<QString, QStringList> iconNamesInSources() {
    // The match runs through the opening bracket, so its end is where the first argument starts.
    static const QRegularExpression call(QStringLiteral(
        R"re((?:\bAppIcons::glyph(?:OrSearch)?|\b\w*(?:Glyph|glyph|Icon|icon)|\bnamed)\s*\()re"));
    // Inside a call a literal counts with or without the u prefix. Elsewhere only the prefixed
    // form does, which the next pattern requires, so a plain "logout" outside such a call is not
    // taken for an icon.
    static const QRegularExpression literal(QStringLiteral(R"re((?<![\w"])u?"([a-z][a-z0-9_]*)")re"));
    static const QRegularExpression wideLiteral(QStringLiteral(R"re((?<!\w)u"([a-z][a-z0-9_]*)")re"));
    std::map<QString, QStringList> names;
    const QString root = QStringLiteral(VELKORA_ICON_SCAN_ROOT);
    QDirIterator files(root, {u"*.cpp"_qs, u"*.h"_qs}, QDir::Files, QDirIterator::Subdirectories);
    while (files.hasNext()) {
        const QString path = files.next();
        // The table's own source is passed over, so that only uses elsewhere count as asking for
        // an icon.
        if (path.endsWith(u"config/app_icons.cpp")) {
            continue;
        }
        QFile file(path);
        if (!file.open(QIODevice::ReadOnly)) {
            // An unreadable file fails the test, but the scan goes on and still reports on the
            // others.
            ADD_FAILURE() << path.toStdString();
            continue;
        }
        const QString text = QString::fromUtf8(file.readAll());
        const QString where = QDir(root).relativeFilePath(path);
        for (auto calls = call.globalMatch(text); calls.hasNext();) {
            const QString argument = firstCallArgument(text, calls.next().capturedEnd());
            // An argument can hold several names, as in a choice between two icons, and each one
            // is recorded.
            for (auto names_ = literal.globalMatch(argument); names_.hasNext();) {
                names[names_.next().captured(1)].append(where);
            }
        }
        if (!text.contains(u"config/app_icons.h")) {
            continue;
        }
        for (auto wide = wideLiteral.globalMatch(text); wide.hasNext();) {
            const QString name = wide.next().captured(1);
            if (!kNotIconNames.contains(name)) {
                // A prefixed literal inside a matched call is found by both passes, so a file can
                // appear more than once under a name.
                names[name].append(where);
            }
        }
    }
    return names;
}

}  // namespace

TEST_F(IconPaletteTest, EveryNamedGlyphIsTheFontsOwn) {
    const std::map<QString, char32_t> font = iconFontCodePoints();
    // Has to stop the test, not just note a failure: at() below throws for a name the map lacks.
    ASSERT_GT(font.size(), 1000u) << "the icon font package's names are missing";
    for (const QString& name : {u"space_dashboard"_qs, u"content_copy"_qs, u"more_vert"_qs,
                                u"today"_qs, u"touch_app"_qs, u"insights"_qs, u"devices"_qs,
                                u"person_remove"_qs, u"phone_iphone"_qs, u"remove"_qs}) {
        EXPECT_EQ(AppIcons::glyph(name), font.at(name)) << name.toStdString();
    }
}

TEST_F(IconPaletteTest, EveryIconNameInTheSourcesHasItsOwnGlyph) {
    const std::map<QString, char32_t> font = iconFontCodePoints();
    ASSERT_GT(font.size(), 1000u) << "the icon font package's names are missing";
    const std::map<QString, QStringList> names = iconNamesInSources();
    // The scan must see the names it is there for.
    for (const QString& known : {u"content_copy"_qs, u"more_vert"_qs, u"touch_app"_qs,
                                 u"gavel"_qs, u"logout"_qs, u"insights"_qs}) {
        // Without this, a scan that found nothing would leave the loop below with nothing to
        // check, and the test would pass.
        EXPECT_TRUE(names.contains(known)) << known.toStdString();
    }
    for (const auto& [name, where] : names) {
        const auto own = font.find(name);
        // The end check comes first because `own` may be read only when the font has the name. A
        // name AppIcons does not know gives nullopt, which equals no code point and so fails too.
        EXPECT_TRUE(own != font.end() && AppIcons::glyph(name) == own->second)
            << "\"" << name.toStdString() << "\" (" << where.join(u", ").toStdString()
            << ") has no glyph of its own in AppIcons";
    }
}
