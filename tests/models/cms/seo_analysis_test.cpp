// The SEO check on stored post bodies: levels at each threshold, links, headings,
// embed markers in their stored (escaped) form, and the preview texts.

#include <gtest/gtest.h>

#include "models/cms/post_body.h"
#include "models/cms/seo_analysis.h"

namespace {

using seo::SeoLevel;

// Runs the text through the real writer, so that the analysis sees the escapes of a stored body,
// such as "\+" or "\[embed:", and not the bare text. The result ends with a blank line, which
// keeps joined pieces apart.
QString seoStored(const QString &plainParagraph) {
    return post_body::toMarkdown(post_body::Document{{post_body::Line{{}, {post_body::Piece::run(plainParagraph)}}}});
}

// Builds a body of exactly n words, for the checks that depend on length; n = 0 gives an empty
// string.
QString seoWords(int n) {
    QStringList words;
    for (int i = 0; i < n; ++i)
        words << QStringLiteral("kelime");
    return words.join(u' ');
}

TEST(SeoAnalysis, AFullPostGivesEveryResultAndHint) {
    // Holds one link to the site's own host, one to another host and an image on a third. The
    // image counts as an external link too, which gives the 2 external and 1 internal expected
    // below. The marker's tag is in capitals, so finding it must not depend on case.
    const QString markdown =
        QStringLiteral("## Giriş\n\nBu yazıda [kaynak](https://docs.example.org/pivot) ve "
                       "[önceki yazı](https://example.com/eski) var\\.\n\n![](https://cdn.example.net/a.png)\n\n")
        + seoStored(post_body::embedMarker(QStringLiteral("<IFRAME src=\"https://v.example/e?>\"></iframe>")));
    // Guards the test itself: without an escaped plus in the stored marker, the iframe count below
    // would no longer show that escapes are undone before decoding.
    ASSERT_TRUE(markdown.contains(QStringLiteral("\\+")));
    // The input is filled by position; the last three values are site address, slug and site name.
    // The title's outer blanks are not counted, which leaves 41 characters.
    const seo::SeoAnalysis a = seo::analyze({QStringLiteral("  Pivot tablolarla satış analizi: adım adım  "),
                                             QString(80, u'a'), markdown, QStringLiteral("https://cdn.example.net/a.png"),
                                             QStringLiteral("https://example.com/"), QStringLiteral("/pivot-analizi"),
                                             QStringLiteral("Örnek")});
    // Compares all four fields of a metric. The label is added to the level's message because a
    // bare level would not tell which metric failed.
    const auto expect = [](const seo::SeoMetric &m, const char *label, const char *value, SeoLevel level, const char *hint) {
        EXPECT_EQ(m.label, QString::fromUtf8(label));
        EXPECT_EQ(m.value, QString::fromUtf8(value));
        EXPECT_EQ(m.level, level) << label;
        EXPECT_EQ(m.hint, QString::fromUtf8(hint));
    };
    expect(a.titleLength, "Başlık Uzunluğu", "41 karakter", SeoLevel::Good, "İdeal aralıkta (50-60 karakter).");
    expect(a.descriptionLength, "Açıklama Uzunluğu", "80 karakter", SeoLevel::Good, "İdeal aralıkta (120-158 karakter).");
    expect(a.externalLinks, "Harici Site Linki", "2 link", SeoLevel::Good, "Makul sayıda harici link (1 iç link ile birlikte).");
    expect(a.structure, "Semantik Yapı", "1 başlık", SeoLevel::Good, "Başlık hiyerarşisi düzenli görünüyor.");
    expect(a.iframes, "iframe Kullanımı", "1 adet", SeoLevel::Warn,
           "iframe içeriği Google tarafından indekslenmez ve mobil performansı etkileyebilir. Mümkünse öz metinle destekleyin.");
    // The size is asserted first because the next lines index into the list.
    ASSERT_EQ(a.headings.size(), 1);
    EXPECT_EQ(a.headings[0].level, 2);
    EXPECT_EQ(a.headings[0].text, QStringLiteral("Giriş"));
    // The host comes without scheme or closing slash, and the display address joins it to the slug
    // with exactly one slash.
    EXPECT_EQ(a.host, QStringLiteral("example.com"));
    EXPECT_EQ(a.displayUrl, QStringLiteral("example.com/pivot-analizi"));
}

// Title and description are judged separately, so one row can test an edge of each. The shown
// value is checked for the title alone.
struct SeoThreshold {
    const char *name;
    QString title;
    QString description;
    SeoLevel titleLevel;
    SeoLevel descriptionLevel;
    const char *titleValue;
};

class SeoThresholds : public ::testing::TestWithParam<SeoThreshold> {};

TEST_P(SeoThresholds, LevelsChangeAtTheEdges) {
    const SeoThreshold &row = GetParam();
    // The five empty values stand for markdown, image address, site address, slug and site name,
    // none of which may influence the two lengths.
    const seo::SeoAnalysis a = seo::analyze({row.title, row.description, {}, {}, {}, {}, {}});
    EXPECT_EQ(a.titleLength.level, row.titleLevel);
    EXPECT_EQ(a.titleLength.value, QString::fromUtf8(row.titleValue));
    EXPECT_EQ(a.descriptionLength.level, row.descriptionLevel);
}

// The rows sit on both sides of each edge. A title is Good from 30 to 60 characters, with Warn at
// 29 and Bad at 61. A description is Good from 70 to 158, but 159 gives Warn where a long title
// gives Bad. Blanks alone count as 0 and are Bad. The short title uses "ş", two bytes in UTF-8, so
// a count of bytes would give 58 in place of 29.
INSTANTIATE_TEST_SUITE_P(
    Rows, SeoThresholds,
    ::testing::Values(SeoThreshold{"blanks", "   ", " \n ", SeoLevel::Bad, SeoLevel::Bad, "0 karakter"},
                      SeoThreshold{"short", QString(29, u'ş'), QString(69, u'a'), SeoLevel::Warn, SeoLevel::Warn, "29 karakter"},
                      SeoThreshold{"lower_edge", QString(30, u'a'), QString(70, u'a'), SeoLevel::Good, SeoLevel::Good, "30 karakter"},
                      SeoThreshold{"upper_edge", QString(60, u'a'), QString(158, u'a'), SeoLevel::Good, SeoLevel::Good, "60 karakter"},
                      SeoThreshold{"long", QString(61, u'a'), QString(159, u'a'), SeoLevel::Bad, SeoLevel::Warn, "61 karakter"}),
    [](const auto &rowInfo) { return std::string(rowInfo.param.name); });

TEST(SeoAnalysis, CountsExternalLinksAgainstTheSiteHost) {
    // Six links to six different hosts, h0 to h5: the highest number still rated Good.
    QString six;
    for (int i = 0; i < 6; ++i)
        six += QStringLiteral("[l](https://h%1.example.org/p) ").arg(i);
    // The first link is internal although its host is in capitals. The relative and the ftp link
    // count on neither side, which is why the hints speak of one internal link.
    const QString inside = QStringLiteral("[i](https://EXAMPLE.com/x) [rel](/yerel) [ftp](ftp://x.org/a) ");
    const auto links = [](const QString &markdown, const QString &siteUrl) {
        return seo::analyze({{}, {}, markdown, {}, siteUrl, {}, {}}).externalLinks;
    };
    const seo::SeoMetric sixLinks = links(six + inside, QStringLiteral("https://example.com"));
    EXPECT_EQ(sixLinks.level, SeoLevel::Good);
    EXPECT_EQ(sixLinks.hint, QStringLiteral("Makul sayıda harici link (1 iç link ile birlikte)."));
    // The image is the seventh external address and tips the level to Warn. It also shows that
    // plain http counts.
    const seo::SeoMetric seven = links(six + QStringLiteral("![](http://img.example.net/a.png)") + inside,
                                       QStringLiteral("https://example.com"));
    EXPECT_EQ(seven.value, QStringLiteral("7 link"));
    EXPECT_EQ(seven.level, SeoLevel::Warn);
    // Without a site, or with an address that has no host, every link is external.
    for (const QString &site : {QString(), QStringLiteral("example.com")})
        EXPECT_EQ(links(inside, site).value, QStringLiteral("1 link")) << site.toStdString();
    // No external link at all is a Warn as well, so Good needs at least one.
    const seo::SeoMetric none = links(QStringLiteral("düz metin"), {});
    EXPECT_EQ(none.value, QStringLiteral("0 link"));
    EXPECT_EQ(none.level, SeoLevel::Warn);
}

TEST(SeoAnalysis, StructureFollowsHeadingsAndLength) {
    const auto structure = [](const QString &markdown) { return seo::analyze({{}, {}, markdown, {}, {}, {}, {}}); };
    // The heading cases share a body of 300 words, longer than the 250 that pass below as short
    // content needing no headings.
    const QString body = seoWords(300);
    EXPECT_EQ(structure(QStringLiteral("## Bölüm\n\n") + body).structure.level, SeoLevel::Good);
    // A level 1 heading in the body is Bad even when a level 2 heading comes before it; starting
    // at level 3 without a level 2 is just a Warn.
    EXPECT_EQ(structure(QStringLiteral("## Bölüm\n\n# Ana\n\n") + body).structure.level, SeoLevel::Bad);
    EXPECT_EQ(structure(QStringLiteral("### Alt\n\n") + body).structure.level, SeoLevel::Warn);
    const seo::SeoAnalysis shortBody = structure(seoWords(250));
    EXPECT_EQ(shortBody.structure.level, SeoLevel::Good);
    EXPECT_EQ(shortBody.structure.hint, QStringLiteral("Kısa içerik, başlık hiyerarşisine ihtiyaç yok."));
    EXPECT_EQ(shortBody.structure.value, QStringLiteral("0 başlık"));
    // Blanks after the signs may run over a line break; seven signs, a missing blank or an escape are no heading.
    const seo::SeoAnalysis odd = structure(QStringLiteral("#\n  Alt satır  \n####### yedi\n#etiket\n\\# kaçış\n###### Altı"));
    // Two of the six lines' worth of candidates remain: "#" takes its text from the next line,
    // with the outer blanks removed, and the six signs of "Altı" are the deepest level allowed.
    // CommonMark differs on the first, where a lone sign is an empty heading.
    ASSERT_EQ(odd.headings.size(), 2);
    EXPECT_EQ(odd.headings[0].level, 1);
    EXPECT_EQ(odd.headings[0].text, QStringLiteral("Alt satır"));
    EXPECT_EQ(odd.headings[1].level, 6);
}

TEST(SeoAnalysis, CountsOnlyDecodableIframeMarkers) {
    const auto iframes = [](const QString &markdown) { return seo::analyze({{}, {}, markdown, {}, {}, {}, {}}).iframes; };
    const QString frame = seoStored(post_body::embedMarker(QStringLiteral("<iframe src=\"https://v.example/1\"></iframe>")));
    // Decodes without trouble but holds a script and no iframe, so the content of a marker
    // decides, not its form.
    const QString script = seoStored(post_body::embedMarker(QStringLiteral("<script src=\"https://s.example/x.js\"></script>")));
    EXPECT_EQ(iframes(script).value, QStringLiteral("Yok"));
    EXPECT_EQ(iframes(script).level, SeoLevel::Good);
    EXPECT_EQ(iframes(frame + script + frame).value, QStringLiteral("2 adet"));
    // Valid base64 whose bytes are not valid UTF-8, since the byte 0xff cannot occur there. This
    // reaches the check after the decoding.
    const QByteArray notUtf8 = QByteArray("<iframe \xff>").toBase64();
    // The first marker has padding in the middle, the second lacks it: 11 characters where base64
    // needs a multiple of four.
    const QStringList broken{QStringLiteral("[embed:PGlmcmFtZT4=PGlmcmFtZT4=]"), QStringLiteral("[embed:PGlmcmFtZT4]"),
                             QStringLiteral("[embed:") + QString::fromLatin1(notUtf8) + u']'};
    // A good marker follows each broken one. The count of 1 shows that the broken one is skipped
    // without hiding what comes after it.
    for (const QString &marker : broken)
        EXPECT_EQ(iframes(marker + u'\n' + frame).value, QStringLiteral("1 adet")) << marker.toStdString();
}

TEST(SeoAnalysis, HostFallsBackToSiteNameThenPlaceholder) {
    const auto shown = [](const QString &siteUrl, const QString &slug, const QString &siteName) {
        return seo::analyze({{}, {}, {}, {}, siteUrl, slug, siteName}).displayUrl;
    };
    // Leading slashes of the slug collapse into one, and a slug without any gets one.
    EXPECT_EQ(shown(QStringLiteral("https://example.com"), QStringLiteral("//x"), {}), QStringLiteral("example.com/x"));
    // "example.com" without a scheme parses as a path and has no host, so the site name takes its
    // place.
    EXPECT_EQ(shown(QStringLiteral("example.com"), QStringLiteral("yazi"), QStringLiteral("Örnek Site")),
              QStringLiteral("Örnek Site/yazi"));
    // A slug of nothing but a slash adds nothing, leaving the host without a closing slash.
    EXPECT_EQ(shown({}, QStringLiteral("/"), {}), QString::fromUtf16(seo::kPlaceholderHost));
}

TEST(SeoTruncate, CutsAtTheLastBlankWhenThereIsOne) {
    const QString solid(70, u'a');
    // The limit covers the kept text and not the dots, so the result here is 63 characters long.
    EXPECT_EQ(seo::truncate(solid, 60), QString(60, u'a') + QStringLiteral("..."));
    // The first nine characters are "bir iki ü"; the cut goes back to the blank before the broken
    // word.
    EXPECT_EQ(seo::truncate(QStringLiteral("bir iki üç dört"), 9), QStringLiteral("bir iki..."));
    // The only blank is at the very start. Cutting there would leave nothing, so the text is cut
    // at the limit instead.
    EXPECT_EQ(seo::truncate(QStringLiteral(" abcdef"), 4), QStringLiteral(" abc..."));
    EXPECT_EQ(seo::truncate(QString(60, u'a'), 60), QString(60, u'a'));
}

TEST(SeoTruncate, NeverLeavesHalfAnEmoji) {
    // One emoji outside the basic plane takes two UTF-16 units in a QString, and the limit counts
    // such units.
    const QString smile = u"\U0001F600"_qs;
    // The cut at 60 falls between the emoji's two halves: it goes whole.
    EXPECT_EQ(seo::truncate(QString(59, u'a') + smile + u"bc", 60), QString(59, u'a') + u"...");
    // 58 letters and the two units of the emoji fill the limit of 60 exactly, so it stays.
    EXPECT_EQ(seo::truncate(QString(58, u'a') + smile + u"bc", 60),
              QString(58, u'a') + smile + u"...");
    // The limit of 4 splits the first emoji. After its half is dropped, "ab " remains, and the cut
    // at the blank gives "ab".
    EXPECT_EQ(seo::truncate(u"ab "_qs + smile + smile, 4), u"ab..."_qs);
}

}  // namespace
