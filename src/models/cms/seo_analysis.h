// The SEO check of a post before saving: five metrics with a level and a hint,
// the body's headings and what a search result shows as the address. Pure: the
// dialog draws what this answers.
#pragma once

#include <QList>
#include <QString>

namespace seo {

enum class SeoLevel { Good, Warn, Bad };

struct SeoMetric {
    QString label;
    QString value;
    SeoLevel level = SeoLevel::Good;
    QString hint;
};

struct HeadingNode {
    int level = 1;  // 1 to 6
    QString text;
};

// Empty texts stand for missing ones.
struct SeoInputs {
    QString title;
    QString description;
    QString markdown;  // the stored body form
    QString imageUrl;
    QString siteUrl;
    QString slug;
    QString siteName;
};

struct SeoAnalysis {
    SeoMetric titleLength;
    SeoMetric descriptionLength;
    SeoMetric externalLinks;
    SeoMetric structure;
    SeoMetric iframes;
    QList<HeadingNode> headings;
    QString displayUrl;
    QString host;
};

// Stands in when neither the site's address nor its name gives a host.
inline constexpr char16_t kPlaceholderHost[] = u"site.example";

SeoAnalysis analyze(const SeoInputs &inputs);

// At most max UTF-16 units (never half a surrogate pair), cut at the last
// blank when there is one, then "...".
QString truncate(const QString &text, qsizetype max);

}  // namespace seo
