// Colour pairs by seed and the icon font's glyph table.

#include "config/app_icon_palette.h"
#include "config/app_icons.h"
#include "design_test_fixture.h"

class IconPaletteTest : public DesignTest {};

TEST_F(IconPaletteTest, SeedsPickTheirPairsByHash) {
    EXPECT_EQ(AppIconPalette::seedHash(u"abc"), 96354u);
    EXPECT_EQ(AppIconPalette::indexForSeed(u"abc"), 4);
    EXPECT_EQ(AppIconPalette::forSeed(u"abc").first.rgba(), 0xFFFFB300u);
    EXPECT_EQ(AppIconPalette::forSeed(u"abc").second.rgba(), 0xFFFF6D00u);
    EXPECT_EQ(AppIconPalette::indexForSeed(u"Ana Panel"), 0);
    EXPECT_EQ(AppIconPalette::forSeed(u"Ana Panel").first.rgba(), 0xFF00B8D4u);
    EXPECT_EQ(AppIconPalette::seedHash(u""), 0u);
    EXPECT_EQ(AppIconPalette::indexForSeed(u""), 0);
}

TEST_F(IconPaletteTest, LongSeedsWrapLikeTheModularFormula) {
    const QString seed = QStringLiteral("Malzeme Talep Yetkileri ve uzun bir başlık daha");
    quint64 h = 0;
    for (const QChar c : seed) {
        h = (h * 31 + c.unicode()) % (quint64(1) << 31);
    }
    EXPECT_EQ(AppIconPalette::seedHash(seed), quint32(h));
    EXPECT_EQ(AppIconPalette::indexForSeed(seed), int(h % 10));
}

TEST_F(IconPaletteTest, TurkishLettersCountAsSingleUnits) {
    // "ş" is one UTF-16 unit (0x15F), not two bytes.
    EXPECT_EQ(AppIconPalette::seedHash(u"ş"), 0x15Fu);
    EXPECT_EQ(AppIconPalette::seedHash(u"aş"), 97u * 31u + 0x15Fu);
    EXPECT_NE(AppIconPalette::seedHash(u"İşletme"), AppIconPalette::seedHash(u"Isletme"));
}

TEST_F(IconPaletteTest, GlyphsResolveByNameAndMappedCodePoint) {
    EXPECT_EQ(AppIcons::glyph(u"space_dashboard"), char32_t(0xE66B));
    EXPECT_EQ(AppIcons::glyph(u"dark_mode"), AppIcons::kDarkMode);
    EXPECT_EQ(AppIcons::glyph(u"no_such_icon"), std::nullopt);
    EXPECT_EQ(AppIcons::glyph(u""), std::nullopt);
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
        EXPECT_TRUE(AppIcons::fromSolid(solid).has_value()) << std::hex << quint32(solid);
    }
    for (const char32_t regular :
         {0xF15C, 0xF073, 0xF274, 0xF2C2, 0xF2B9, 0xF07C, 0xF080, 0xF15B}) {
        EXPECT_TRUE(AppIcons::fromRegular(regular).has_value()) << std::hex << quint32(regular);
    }
}
