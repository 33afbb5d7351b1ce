// A site's visitor statistics for a period, as the server aggregates them.
#pragma once

#include <QString>
#include <QStringList>

#include <cstdint>
#include <vector>

#include "util/json.h"

struct SiteStatsEntry {
    QString label;
    int64_t count = 0;
};

struct SiteStatsDay {
    QString date;  // as sent
    int64_t pageviews = 0;
    int64_t visitors = 0;
};

struct SiteStats {
    int64_t pageviews = 0;
    int64_t visitors = 0;
    int64_t outboundClicks = 0;
    QString pagesPerVisitor;  // as sent, unrounded
    std::vector<SiteStatsDay> daily;
    std::vector<SiteStatsEntry> topPages;
    int64_t direct = 0;
    std::vector<SiteStatsEntry> referrers;
    std::vector<SiteStatsEntry> outbound;
    std::vector<SiteStatsEntry> devices;
    std::vector<SiteStatsEntry> browsers;

    // Nothing was recorded in the period: no page views and no outbound clicks.
    bool isEmpty() const { return pageviews == 0 && outboundClicks == 0; }

    // Counts are cut to whole numbers, absent ones read as 0; labels that are
    // not texts are shown in their text form. Throws JsonError for an answer
    // that is not an object or a count that is not a number.
    static SiteStats fromJson(const Json& json);

    static int64_t total(const std::vector<SiteStatsEntry>& entries);
    // "%33" per entry: its count's share of the total, rounded half away
    // from zero.
    static QStringList shares(const std::vector<SiteStatsEntry>& entries);
    // A device kind as users read it: "mobile" "Mobil", "desktop" "Masaüstü",
    // "tablet" "Tablet", "bot" "Bot", "other"/"unknown" "Diğer"; any other label as it is.
    static QString deviceLabel(const QString& kind);
};
