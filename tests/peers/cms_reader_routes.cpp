/*
 * Serves site statistics, a simulated link scan and an RSS reader from records in the collections.
 * The dispatcher at the end picks one of three handlers by the first path segment. Statistics are
 * computed anew for each request and change nothing stored. The link scan is a small state machine
 * kept in the site's record, moved on by the reads themselves, not by time. The RSS routes look up
 * records by feed id or by link, and sharing an item writes the mark back into its collection.
 */
#include "peers/cms_reader_routes.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>

#include "peers/peer_days.h"

namespace {

const std::string kStats = "/cms-client-stats";
const std::string kLinkCheck = "/cms-client-link-check";
const std::string kRssFeeds = "/cms-client-rss/feeds";
const std::string kRssItems = "/cms-client-rss/items/";

RestAnswer readerJson(int status, const Json& body) {
    return {status, body.dump()};
}

std::string readerNow() {
    // The time of day is what remains after taking the whole days off: 32707 seconds past midnight
    // print as 09:05:07.
    const auto now = std::chrono::floor<std::chrono::seconds>(std::chrono::system_clock::now());
    const auto day = std::chrono::floor<std::chrono::days>(now);
    const std::chrono::hh_mm_ss time(now - day);
    char text[32];
    std::snprintf(text, sizeof text, "%sT%02d:%02d:%02dZ", peerDayText(day).c_str(),
                  int(time.hours().count()), int(time.minutes().count()),
                  int(time.seconds().count()));
    return text;
}

RestAnswer readerSiteStats(RecordCollections& collections, const std::string& site,
                     const RecordedRequest& request) {
    int days = 30;
    if (const auto asked = request.queryParameter("days")) {
        // A text that is not a number reads as 0 and is raised to 1; 900 is lowered to 366.
        days = std::clamp(std::atoi(asked->c_str()), 1, 366);
    }
    Json stats = collections.find(kStats, site).value_or(Json::object());
    // The pattern has to be read before it is erased below; it and the id are kept out of the
    // answer.
    const Json pattern = stats.value("dailyPattern", Json::array());
    stats.erase("id");
    stats.erase("dailyPattern");
    Json daily = Json::array();
    int64_t pageviews = 0;
    int64_t visitors = 0;
    const auto today = std::chrono::floor<std::chrono::days>(std::chrono::system_clock::now());
    for (int i = 0; i < days; ++i) {
        // The pattern starts at the oldest day, not at today. With 7 days and 3 entries the
        // indexes run 0, 1, 2, 0, 1, 2, 0, so today gets entry 0, while 8 days would give it entry
        // 1. An empty pattern yields zeros and avoids a remainder by zero.
        const Json day = pattern.empty() ? Json::object() : pattern[size_t(i) % pattern.size()];
        const int64_t views = day.value("pageviews", int64_t(0));
        const int64_t people = day.value("visitors", int64_t(0));
        pageviews += views;
        visitors += people;
        daily.push_back({{"date", peerDayText(today - std::chrono::days(days - 1 - i))},
                         {"pageviews", views},
                         {"visitors", people}});
    }
    stats["pageviews"] = pageviews;
    stats["visitors"] = visitors;
    // Rounded to two decimals: 100 views by 30 visitors give 3.33. Without visitors it is 0, which
    // avoids the division.
    stats["pagesPerVisitor"] =
        visitors == 0 ? 0.0 : std::round(double(pageviews) / double(visitors) * 100) / 100;
    stats["daily"] = daily;
    // Overrides even a stored number, since a site without views cannot show clicks.
    if (pageviews == 0) {
        stats["outboundClicks"] = 0;
    }
    for (const char* key : {"outboundClicks", "direct"}) {
        if (!stats.contains(key)) {
            stats[key] = 0;
        }
    }
    // Missing lists become empty arrays, so a reader finds each of these keys even for a site
    // without a record.
    for (const char* key : {"topPages", "referrers", "outbound", "devices", "browsers"}) {
        if (!stats.contains(key)) {
            stats[key] = Json::array();
        }
    }
    return readerJson(200, stats);
}

// Starts a scan or reports on it. A start sets the counter to 1. The first report finds 1, lowers
// it to 0 and still says running; the second finds 0, ends the scan and stamps "checkedAt". A
// start during a scan gets 409 and leaves the counter alone. A site without a record begins with
// just its id, so that the save files it under the site.
RestAnswer readerLinkCheck(RecordCollections& collections, const std::string& site, bool start) {
    Json report = collections.find(kLinkCheck, site).value_or(Json{{"id", site}});
    const bool running = report.value("running", false);
    if (start) {
        if (running) {
            return readerJson(409, {{"message", "Bu site için tarama zaten sürüyor."}});
        }
        report["running"] = true;
        report["_reportsWhileRunning"] = 1;
        collections.save(kLinkCheck, report);
        return {202, ""};
    }
    if (running) {
        const int left = report.value("_reportsWhileRunning", 0);
        if (left > 0) {
            report["_reportsWhileRunning"] = left - 1;
        } else {
            report["running"] = false;
            report["checkedAt"] = readerNow();
        }
        collections.save(kLinkCheck, report);
    }
    // Removed after the save, so the stored record keeps its id and counter and only the answer
    // lacks them.
    report.erase("id");
    report.erase("_reportsWhileRunning");
    if (!report.contains("checkedAt")) {
        report["checkedAt"] = nullptr;
    }
    return readerJson(200, report);
}

std::optional<Json> rssByUrl(RecordCollections& collections, const std::string& path,
                             const std::string& url) {
    for (const Json& record : collections.all(path)) {
        if (record.value("url", std::string()) == url) {
            return record;
        }
    }
    return std::nullopt;
}

std::optional<Json> rssItemOf(RecordCollections& collections, const std::string& url) {
    for (const std::string& path : collections.paths()) {
        // Matches only at position 0, which makes this a test for the prefix. Each feed has its
        // own items collection and a link does not tell its feed, so the paths are searched until
        // one holds it.
        if (path.rfind(kRssItems, 0) != 0) {
            continue;
        }
        for (const Json& item : collections.all(path)) {
            if (item.value("link", std::string()) == url) {
                return item;
            }
        }
    }
    return std::nullopt;
}

void rssMarkShared(RecordCollections& collections, const std::string& url) {
    for (const std::string& path : collections.paths()) {
        if (path.rfind(kRssItems, 0) != 0) {
            continue;
        }
        // Edits a separate list and hands it back whole through seed, only when something matched.
        // The search does not stop at the first hit, so a link carried by several feeds is marked
        // in each of them.
        std::vector<Json> items = collections.all(path);
        bool changed = false;
        for (Json& item : items) {
            if (item.value("link", std::string()) == url) {
                item["shared"] = true;
                changed = true;
            }
        }
        if (changed) {
            collections.seed(path, std::move(items));
        }
    }
}

std::optional<RestAnswer> readerRss(RecordCollections& collections, const RecordedRequest& request,
                              const std::vector<std::string>& segments) {
    // Parsing without exceptions turns an empty or broken body into a non-object and so into an
    // empty url. That lets the GET and DELETE routes below pass through here without a body.
    const Json body = Json::parse(request.body, nullptr, false);
    const std::string url = body.is_object() ? body.value("url", std::string()) : std::string();
    if (segments.size() == 2 && segments[1] == "feeds") {
        if (request.method == "GET") {
            return readerJson(200, Json(collections.all(kRssFeeds)));
        }
        if (request.method == "POST") {
            if (url.empty()) {
                return readerJson(400, {{"message", "Adres boş olamaz."}});
            }
            return readerJson(200, collections.save(kRssFeeds, {{"url", url}, {"title", nullptr}}));
        }
    }
    if (segments.size() == 3 && segments[1] == "feeds" && request.method == "DELETE") {
        return collections.remove(kRssFeeds, segments[2]) ? RestAnswer{204, ""}
                                                          : readerJson(404, {{"message", ""}});
    }
    if (segments.size() == 4 && segments[1] == "feeds" && segments[3] == "items" &&
        request.method == "GET") {
        // Tells an unknown feed, which is a 404, from a stored feed that has no items.
        if (!collections.find(kRssFeeds, segments[2])) {
            return readerJson(404, {{"message", ""}});
        }
        return readerJson(200, Json(collections.all(kRssItems + segments[2])));
    }
    if (segments.size() != 2 || request.method != "POST") {
        return std::nullopt;
    }
    if (segments[1] == "check") {
        // A url that is not listed counts as readable, with "OK" as its kind.
        Json check = rssByUrl(collections, "/cms-client-rss/checks", url).value_or(Json{{"kind", "OK"}});
        check.erase("id");
        check.erase("url");
        return readerJson(200, check);
    }
    if (segments[1] == "draft") {
        // A prepared draft wins over one made from the item.
        if (auto draft = rssByUrl(collections, "/cms-client-rss/drafts", url)) {
            draft->erase("id");
            draft->erase("url");
            return readerJson(200, *draft);
        }
        // For title "A", summary "B" and url "u" the markdown is "## A", "B" and "[Kaynak](u)",
        // parted by blank lines. A link that no feed holds still gets a draft, with the default
        // title and an empty summary.
        const Json item = rssItemOf(collections, url).value_or(Json::object());
        const std::string title = item.value("title", std::string("Yazı"));
        const std::string summary = item.value("summary", std::string());
        return readerJson(200, {{"title", title},
                                {"markdown", "## " + title + "\n\n" + summary + "\n\n[Kaynak](" + url + ")"},
                                {"description", summary}});
    }
    if (segments[1] == "shared") {
        // The answer is 204 whether or not an item carried the link.
        rssMarkShared(collections, url);
        return RestAnswer{204, ""};
    }
    return std::nullopt;
}

}  // namespace

std::optional<RestAnswer> answerCmsReader(RecordCollections& collections,
                                          const RecordedRequest& request,
                                          const std::vector<std::string>& segments) {
    if (segments.size() == 2 && segments[0] == "cms-client-stats" && request.method == "GET") {
        return readerSiteStats(collections, segments[1], request);
    }
    if (segments.size() == 2 && segments[0] == "cms-client-link-check" &&
        (request.method == "GET" || request.method == "POST")) {
        return readerLinkCheck(collections, segments[1], request.method == "POST");
    }
    if (!segments.empty() && segments[0] == "cms-client-rss") {
        return readerRss(collections, request, segments);
    }
    return std::nullopt;
}
