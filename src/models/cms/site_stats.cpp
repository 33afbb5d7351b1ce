/*
 * Reads the server's statistics answer into plain structs and turns their counts and device kinds
 * into display texts. fromJson leans on the helpers above it: one reads counts, one reads texts,
 * and two check the shape of lists and their entries before any field is looked up. Absent parts
 * become zeros, empty texts or empty lists, but a wrong shape throws and no partial result gets
 * out.
 */
#include "models/cms/site_stats.h"

#include <cmath>

#include "util/grid/json_value_order.h"
#include "util/json_error.h"
#include "util/json_fields.h"
#include "util/json_truncated_fields.h"

namespace {

int64_t siteStatsCount(const Json& object, std::string_view key) {
    return JsonTruncatedFields::integer(object, key).value_or(0);
}

// Absent and null both give an empty text, so null never reaches textForm and cannot show up as a
// label.
QString siteStatsText(const Json& object, std::string_view key) {
    const Json* found = JsonFields::find(object, key);
    if (!found || found->is_null()) {
        return {};
    }
    return QString::fromStdString(JsonValueOrder::textForm(*found));
}

// A null result means "nothing sent" and callers skip the loop; a present value that is not an
// array throws instead of passing for an empty list.
const Json* siteStatsList(const Json& object, std::string_view key) {
    const Json* found = JsonFields::find(object, key);
    if (!found || found->is_null()) {
        return nullptr;
    }
    if (!found->is_array()) {
        throw JsonError("\"" + std::string(key) + "\" is not a list");
    }
    return found;
}

// Checked for each entry before its fields are read; the list's key goes into the message to show
// where the bad entry was.
const Json& siteStatsObject(const Json& element, std::string_view list) {
    if (!element.is_object()) {
        throw JsonError("an entry of \"" + std::string(list) + "\" is not an object");
    }
    return element;
}

std::vector<SiteStatsEntry> siteStatsEntries(const Json& object, std::string_view key) {
    std::vector<SiteStatsEntry> entries;
    if (const Json* list = siteStatsList(object, key)) {
        for (const Json& element : *list) {
            const Json& entry = siteStatsObject(element, key);
            entries.push_back({siteStatsText(entry, "label"), siteStatsCount(entry, "count")});
        }
    }
    return entries;
}

}  // namespace

SiteStats SiteStats::fromJson(const Json& json) {
    if (!json.is_object()) {
        throw JsonError("the statistics are not an object");
    }
    SiteStats stats;
    stats.pageviews = siteStatsCount(json, "pageviews");
    stats.visitors = siteStatsCount(json, "visitors");
    stats.outboundClicks = siteStatsCount(json, "outboundClicks");
    stats.pagesPerVisitor = siteStatsText(json, "pagesPerVisitor");
    // Covers an absent key, null and an empty text alike, so the field is never empty after a
    // read.
    if (stats.pagesPerVisitor.isEmpty()) {
        stats.pagesPerVisitor = QStringLiteral("0");
    }
    if (const Json* daily = siteStatsList(json, "daily")) {
        for (const Json& element : *daily) {
            const Json& day = siteStatsObject(element, "daily");
            stats.daily.push_back({siteStatsText(day, "date"), siteStatsCount(day, "pageviews"),
                                   siteStatsCount(day, "visitors")});
        }
    }
    stats.topPages = siteStatsEntries(json, "topPages");
    stats.direct = siteStatsCount(json, "direct");
    stats.referrers = siteStatsEntries(json, "referrers");
    stats.outbound = siteStatsEntries(json, "outbound");
    stats.devices = siteStatsEntries(json, "devices");
    stats.browsers = siteStatsEntries(json, "browsers");
    return stats;
}

int64_t SiteStats::total(const std::vector<SiteStatsEntry>& entries) {
    int64_t sum = 0;
    for (const SiteStatsEntry& entry : entries) {
        sum += entry.count;
    }
    return sum;
}

// Each share is rounded on its own, so the shown numbers need not add up to 100: counts 1 and 7
// give 12.5 and 87.5, shown as "%13" and "%88".
QStringList SiteStats::shares(const std::vector<SiteStatsEntry>& entries) {
    const int64_t sum = total(entries);
    QStringList shown;
    for (const SiteStatsEntry& entry : entries) {
        // The zero check avoids dividing by zero when all counts are 0; each entry then shows
        // "%0".
        const double share = sum == 0 ? 0 : double(entry.count) * 100 / double(sum);
        shown.append(u'%' + QString::number(static_cast<qint64>(std::round(share))));
    }
    return shown;
}

QString SiteStats::deviceLabel(const QString& kind) {
    // The trimmed lower-case form serves only the lookup: " Mobile " gives "Mobil", while an
    // unknown " TV " comes back with its blanks and case.
    const QString key = kind.trimmed().toLower();
    if (key == u"mobile") {
        return QStringLiteral("Mobil");
    }
    if (key == u"desktop") {
        return QStringLiteral("Masaüstü");
    }
    if (key == u"tablet") {
        return QStringLiteral("Tablet");
    }
    if (key == u"bot") {
        return QStringLiteral("Bot");
    }
    if (key == u"other" || key == u"unknown") {
        return QStringLiteral("Diğer");
    }
    return kind;
}
