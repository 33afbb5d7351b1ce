/*
 * Rates a post's title, description and Markdown body for search engines and builds the host and
 * address shown in its preview. analyze is the entry point: it derives the lower-case site host
 * once, then passes each input to a helper that returns a metric with a value, a level and a hint.
 * The headings are gathered before the structure metric, which reads them. Nothing is kept between
 * calls except constant patterns and tables.
 */
#include "models/cms/seo_analysis.h"

#include <QRegularExpression>
#include <QStringDecoder>
#include <QUrl>

#include "util/base64_url.h"
#include "util/text_cut.h"

namespace seo {
namespace {

QString characters(qsizetype n) { return QString::number(n) + QStringLiteral(" karakter"); }

// Length is counted after trimming, in UTF-16 units, so a character outside the basic plane counts
// as two. 29 gives Warn, 30 to 60 keep the initial Good, and 61 gives Bad.
SeoMetric titleMetric(const QString &title) {
    const qsizetype n = title.trimmed().size();
    SeoMetric m{QStringLiteral("Başlık Uzunluğu"), characters(n), SeoLevel::Good, {}};
    if (n == 0) {
        m.level = SeoLevel::Bad;
        m.hint = QStringLiteral("Başlık girilmemiş.");
    } else if (n < 30) {
        m.level = SeoLevel::Warn;
        m.hint = QStringLiteral("Biraz kısa. 50-60 karakter aralığı SERP'te daha iyi görünür.");
    } else if (n <= 60) {
        m.hint = QStringLiteral("İdeal aralıkta (50-60 karakter).");
    } else {
        m.level = SeoLevel::Bad;
        m.hint = QStringLiteral("Çok uzun, Google SERP'te \"...\" ile kesilecek.");
    }
    return m;
}

// Unlike a title, an overlong description is only a warning: 69 gives Warn, 70 to 158 stay Good,
// 159 gives Warn again.
SeoMetric descriptionMetric(const QString &description) {
    const qsizetype n = description.trimmed().size();
    SeoMetric m{QStringLiteral("Açıklama Uzunluğu"), characters(n), SeoLevel::Good, {}};
    if (n == 0) {
        m.level = SeoLevel::Bad;
        m.hint = QStringLiteral("Açıklama girilmemiş.");
    } else if (n < 70) {
        m.level = SeoLevel::Warn;
        m.hint = QStringLiteral("Kısa. 120-158 karakter aralığı SERP alanını daha iyi doldurur.");
    } else if (n <= 158) {
        m.hint = QStringLiteral("İdeal aralıkta (120-158 karakter).");
    } else {
        m.level = SeoLevel::Warn;
        m.hint = QStringLiteral("Uzun, Google SERP'te kesilme ihtimali var.");
    }
    return m;
}

SeoMetric linkMetric(const QString &markdown, const QString &siteHost) {
    // Captures the address up to the first blank or closing bracket, so a link title after it is
    // left out. Only http and https targets match; relative links are in neither count.
    static const QRegularExpression link(QStringLiteral(R"(\[[^\]]*\]\((https?://[^\s)]+)\))"));
    int external = 0, internal = 0;
    for (auto it = link.globalMatch(markdown); it.hasNext();) {
        const QUrl target(it.next().captured(1), QUrl::StrictMode);
        // The host must match exactly, so a subdomain of the site counts as external. siteHost has
        // to arrive in lower case, as analyze passes it. Without a site host, every matched link
        // is external.
        const bool inside = !siteHost.isEmpty() && target.isValid() && target.host().toLower() == siteHost;
        ++(inside ? internal : external);
    }
    SeoMetric m{QStringLiteral("Harici Site Linki"), QString::number(external) + QStringLiteral(" link"), SeoLevel::Good, {}};
    if (external == 0) {
        m.level = SeoLevel::Warn;
        m.hint = QStringLiteral("Hiç harici link yok. Otoriteli kaynaklara referans vermek güven sinyali oluşturur.");
    } else if (external <= 6) {
        m.hint = QStringLiteral("Makul sayıda harici link (%1 iç link ile birlikte).").arg(internal);
    } else {
        m.level = SeoLevel::Warn;
        m.hint = QStringLiteral("Çok fazla harici link, sayfa otoritesini dağıtabilir.");
    }
    return m;
}

QList<HeadingNode> headingsOf(const QString &markdown) {
    // The blanks after the signs may run over line breaks; the text is the rest of the line they end on.
    static const QRegularExpression heading(QStringLiteral(R"(^(#{1,6})\s+(.*)$)"),
                                            QRegularExpression::MultilineOption);
    QList<HeadingNode> out;
    for (auto it = heading.globalMatch(markdown); it.hasNext();) {
        const auto match = it.next();
        // The number of signs is the level: "## Intro" gives level 2 and the text "Intro".
        out.append({int(match.capturedLength(1)), match.captured(2).trimmed()});
    }
    return out;
}

SeoMetric structureMetric(const QString &markdown, const QList<HeadingNode> &headings) {
    static const QRegularExpression blanks(QStringLiteral(R"(\s+)"));
    const QString trimmed = markdown.trimmed();
    // Splitting an empty text would give one empty piece and so one word, hence the separate case.
    // Trimming first keeps blanks at either end from adding empty words. Markup counts too: "##
    // Alpha beta" is three words.
    const qsizetype words = trimmed.isEmpty() ? 0 : trimmed.split(blanks).size();
    const auto has = [&](int level) {
        return std::any_of(headings.begin(), headings.end(), [&](const HeadingNode &h) { return h.level == level; });
    };
    SeoMetric m{QStringLiteral("Semantik Yapı"), QString::number(headings.size()) + QStringLiteral(" başlık"),
                SeoLevel::Good, {}};
    // Tested first, so a level 1 heading gives Bad however short the text is or whatever other
    // headings it has.
    if (has(1)) {
        m.level = SeoLevel::Bad;
        m.hint = QStringLiteral(
            "İçerik gövdesinde H1 kullanılmış; sayfanın H1'i zaten içerik başlığıdır, gövdede H2 ile başlayın.");
    } else if (words <= 250 || has(2)) {
        m.hint = headings.isEmpty() ? QStringLiteral("Kısa içerik, başlık hiyerarşisine ihtiyaç yok.")
                                    : QStringLiteral("Başlık hiyerarşisi düzenli görünüyor.");
    } else {
        m.level = SeoLevel::Warn;
        m.hint = QStringLiteral("İçerik uzun ama alt başlık (H2) yok. Okunabilirlik ve SEO için ara başlıklar ekleyin.");
    }
    return m;
}

// As CommonMark reads backslash escapes, so stored embed markers come back plain.
QString unescaped(const QString &markdown) {
    static const QString asciiPunctuation = QStringLiteral("!\"#$%&'()*+,-./:;<=>?@[\\]^_`{|}~");
    QString out;
    out.reserve(markdown.size());
    for (qsizetype i = 0; i < markdown.size(); ++i) {
        // A null character stands for the end of the text, so a final backslash has nothing to
        // escape and is kept. A backslash before a letter or digit is kept too.
        const QChar next = i + 1 < markdown.size() ? markdown[i + 1] : QChar();
        if (markdown[i] == u'\\' && !next.isNull() && asciiPunctuation.contains(next))
            ++i;  // the escaped character itself is kept, even a backslash
        out += markdown[i];
    }
    return out;
}

// Gives nothing for malformed bytes instead of a text with replacement characters.
std::optional<QString> strictUtf8(const QByteArray &bytes) {
    QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    // The declared QString type matters: the decoder returns a lazy object and converts only when
    // it is turned into a string. With auto, hasError below would be asked before any decoding.
    QString text = decoder(bytes);
    if (decoder.hasError())
        return std::nullopt;
    return text;
}

SeoMetric iframeMetric(const QString &markdown) {
    static const QRegularExpression marker(QStringLiteral(R"(\[embed:([A-Za-z0-9+/=]+)\])"));
    int count = 0;
    // Escapes are removed first because the pattern needs bare brackets: a stored \[embed:...\]
    // would not match, as its closing bracket has a backslash before it.
    for (auto it = marker.globalMatch(unescaped(markdown)); it.hasNext();) {
        const auto bytes = Base64Url::decodeStandard(it.next().captured(1).toLatin1());
        const auto code = bytes ? strictUtf8(*bytes) : std::nullopt;
        // A marker that fails to decode, or whose code has no iframe, is passed over. The test
        // ignores case, and a marker counts once however many iframes it holds.
        if (code && code->toLower().contains(QStringLiteral("<iframe")))
            ++count;
    }
    if (count == 0)
        return {QStringLiteral("iframe Kullanımı"), QStringLiteral("Yok"), SeoLevel::Good,
                QStringLiteral("Gömülü iframe tespit edilmedi.")};
    return {QStringLiteral("iframe Kullanımı"), QString::number(count) + QStringLiteral(" adet"), SeoLevel::Warn,
            QStringLiteral("iframe içeriği Google tarafından indekslenmez ve mobil performansı etkileyebilir. "
                           "Mümkünse öz metinle destekleyin.")};
}

}  // namespace

SeoAnalysis analyze(const SeoInputs &inputs) {
    // An address without a scheme has no host for QUrl. siteHost is then empty, all matched links
    // count as external, and the preview falls back to the site name, then to the placeholder.
    const QString siteHost = QUrl(inputs.siteUrl).host().toLower();
    SeoAnalysis a;
    a.titleLength = titleMetric(inputs.title);
    a.descriptionLength = descriptionMetric(inputs.description);
    a.externalLinks = linkMetric(inputs.markdown, siteHost);
    a.headings = headingsOf(inputs.markdown);
    a.structure = structureMetric(inputs.markdown, a.headings);
    a.iframes = iframeMetric(inputs.markdown);
    a.host = !siteHost.isEmpty()              ? siteHost
             : !inputs.siteName.isEmpty() ? inputs.siteName
                                          : QString::fromUtf16(kPlaceholderHost);
    // Leading slashes are dropped because one is added when joining: "//blog/a" becomes the host
    // followed by "/blog/a". A slug of slashes alone leaves just the host.
    qsizetype from = 0;
    while (from < inputs.slug.size() && inputs.slug[from] == u'/')
        ++from;
    const QString slug = inputs.slug.mid(from);
    a.displayUrl = slug.isEmpty() ? a.host : a.host + u'/' + slug;
    return a;
}

// max limits the text before the dots, so the result can be longer than max by three.
QString truncate(const QString &text, qsizetype max) {
    if (text.size() <= max)
        return text;
    QString piece = leftWhole(text, max);
    const qsizetype blank = piece.lastIndexOf(u' ');
    // Cuts back to the last blank so no word is split: "alpha beta g" becomes "alpha beta...".
    // Without a blank the piece stays as cut, and a blank at position 0 is ignored because cutting
    // there would leave only the dots.
    if (blank > 0)
        piece.truncate(blank);
    return piece + QStringLiteral("...");
}

}  // namespace seo
