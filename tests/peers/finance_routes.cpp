/*
 * Answers the finance requests of the tests' application server from a RecordCollections, so what
 * one request stores a later one can read back. answerFinance is the entry point: it lets
 * answerTaxPortals look first, then tries its own paths in turn and returns nothing when none
 * fits. The month draft and its apply step both work through targetsByDay, which indexes the
 * stored targets by day, while the small calendar helpers build matching day keys. Request bodies
 * are parsed without exceptions, so malformed JSON ends in a 400.
 */
#include "peers/finance_routes.h"

#include <cstdio>
#include <map>

namespace {

// The bulk store, the draft and the apply step must share this path, or the draft would not see
// the targets stored by the others.
const char* const kTargets = "/business-target";

// An XML declaration must be the very first characters of a document, so the raw string opens
// directly in front of it with no line break.
const char* const kRatesDocument = R"(<?xml version="1.0" encoding="UTF-8"?>
<Tarih_Date Tarih="15.12.2026" Date="12/15/2026">
  <Currency CrossOrder="0" Kod="USD" CurrencyCode="USD">
    <Unit>1</Unit><Isim>ABD DOLARI</Isim>
    <ForexBuying>32.0134</ForexBuying><ForexSelling>32.0387</ForexSelling>
  </Currency>
  <Currency CrossOrder="9" Kod="EUR" CurrencyCode="EUR">
    <Unit>1</Unit><Isim>EURO</Isim>
    <ForexBuying>34.7560</ForexBuying><ForexSelling>34.8186</ForexSelling>
  </Currency>
</Tarih_Date>
)";

// Century years are leap only when divisible by 400: 2000 is, 1900 is not.
bool isLeap(int year) {
    return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
}

// The month indexes the table directly and must be 1 to 12; draftMonth checks that before calling.
int daysIn(int year, int month) {
    static const int monthLengths[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    return month == 2 && isLeap(year) ? 29 : monthLengths[month - 1];
}

// 1 Monday ... 7 Sunday (Sakamoto's method).
int weekday(int year, int month, int day) {
    static const int offsets[] = {0, 3, 2, 5, 0, 3, 5, 1, 4, 6, 2, 4};
    // January and February count towards the previous year, which puts the leap day at the end of
    // the counted year. For 2024-01-01 the sum below is 2023 + 505 - 20 + 5 + 0 + 1 = 2514,
    // remainder 1, a Monday.
    if (month < 3) {
        year -= 1;
    }
    const int sunday0 = (year + year / 4 - year / 100 + year / 400 + offsets[month - 1] + day) % 7;
    // The remainder has Sunday as 0; only that value moves, so Saturday stays 6, which draftMonth
    // tests for.
    return sunday0 == 0 ? 7 : sunday0;
}

std::string twoDigits(int value) {
    return (value < 10 ? "0" : "") + std::to_string(value);
}

// Days are looked up as text, so the zero padding matters: 2024, 4, 1 must give "2024-04-01" and
// not "2024-4-1".
std::string dayKey(int year, int month, int day) {
    return std::to_string(year) + "-" + twoDigits(month) + "-" + twoDigits(day);
}

// The stored targets by their day ("2024-04-01").
std::map<std::string, Json> targetsByDay(const RecordCollections& collections) {
    std::map<std::string, Json> byDay;
    for (const Json& target : collections.all(kTargets)) {
        if (target.contains("targetDate") && target["targetDate"].is_string()) {
            // Cutting to ten characters drops the time: "2024-04-01T00:00:00.000" becomes
            // "2024-04-01". When several targets share a day, the last one in collection order
            // wins. The map holds copies, so callers may change the collection while using it.
            byDay[target["targetDate"].get<std::string>().substr(0, 10)] = target;
        }
    }
    return byDay;
}

// A missing or non-numeric amount reads as 0, which makes applyDraft treat the day as still to be
// filled.
double amountOf(const Json& target) {
    return target.contains("amount") && target["amount"].is_number() ? target["amount"].get<double>()
                                                                      : 0.0;
}

// Builds the draft without storing anything; only applyDraft writes targets.
RestAnswer draftMonth(const RecordCollections& collections, const std::string& key) {
    int year = 0;
    int month = 0;
    // A request without a month arrives here as empty text, fails to yield two numbers and gets
    // the same 400 as month 13.
    if (std::sscanf(key.c_str(), "%d-%d", &year, &month) != 2 || month < 1 || month > 12) {
        return {400, Json{{"message", "Geçersiz ay"}}.dump()};
    }
    const auto stored = targetsByDay(collections);
    Json items = Json::array();
    for (int day = 1; day <= daysIn(year, month); ++day) {
        const std::string date = dayKey(year, month, day);
        // The suggestion depends on the weekday alone. A stored amount does not replace it but
        // travels beside it as "existingAmount", so the client can compare the two.
        Json item{{"date", date}, {"amount", weekday(year, month, day) == 6 ? 1500 : 1000}};
        if (const auto found = stored.find(date); found != stored.end()) {
            item["existingAmount"] = amountOf(found->second);
        }
        if (month == 1 && day == 1) {
            item["holiday"] = "Yılbaşı";
        }
        items.push_back(item);
    }
    // The comment and the last month's figures are fixed, whatever month is asked. The job id
    // repeats the key as received, so "2024-4" gives "draft-2024-4".
    return {200, Json{{"items", items},
                      {"comment", "Son 13 haftanın ortalamasına göre hazırlandı."},
                      {"lastMonthTarget", 30000},
                      {"lastMonthActual", 28750.5},
                      {"jobId", "draft-" + key}}
                     .dump()};
}

RestAnswer applyDraft(RecordCollections& collections, const Json& body) {
    // A body that failed to parse contains no keys, so it is refused here too.
    if (!body.contains("items") || !body["items"].is_array()) {
        return {400, Json{{"message", "items eksik"}}.dump()};
    }
    // Taken once before the loop: each item is judged against the targets as they stood when the
    // request came in.
    const auto stored = targetsByDay(collections);
    int created = 0;
    int updated = 0;
    int skipped = 0;
    for (const Json& item : body["items"]) {
        const std::string date = item.value("date", std::string());
        const auto found = stored.find(date.substr(0, 10));
        if (found == stored.end()) {
            // The item's date is cut to its day and given a midnight time, a form targetsByDay
            // turns back into the same key.
            collections.save(kTargets, Json{{"passive", false},
                                            {"targetDate", date.substr(0, 10) + "T00:00:00.000"},
                                            {"amount", item.value("amount", 0.0)}});
            ++created;
        } else if (amountOf(found->second) == 0) {
            // Changing a copy of the whole stored target keeps its other fields, including the id,
            // when it is put back.
            Json target = found->second;
            target["amount"] = item.value("amount", 0.0);
            collections.replace(kTargets, target);
            ++updated;
        } else {
            ++skipped;
        }
    }
    return {200, Json{{"created", created}, {"updated", updated}, {"skipped", skipped}}.dump()};
}

// The connection state of one tax portal: the record "state" of the
// collection of its status path.
Json portalStatus(const RecordCollections& collections, const std::string& statusPath) {
    const std::optional<Json> stored = collections.find(statusPath, "state");
    if (!stored) {
        return Json{{"connected", false}};
    }
    Json status = *stored;
    // The id only serves the lookup; it is removed from the copy, not from the stored record.
    status.erase("id");
    return status;
}

std::optional<RestAnswer> answerTaxPortals(RecordCollections& collections,
                                           const RecordedRequest& request,
                                           const std::vector<std::string>& segments) {
    const std::string& method = request.method;
    if (segments.size() == 2 && (segments[0] == "gib-portal" || segments[0] == "ivd")) {
        // Both connection methods write to the status path, not their own, because portalStatus
        // reads the record "state" from there.
        const std::string statusPath = "/" + segments[0] + "/status";
        if (segments[1] == "status" && method == "GET") {
            return RestAnswer{200, portalStatus(collections, statusPath).dump()};
        }
        if (segments[1] == "connection" && method == "POST") {
            const Json body = Json::parse(request.body, nullptr, false);
            if (!body.is_object() || !body.contains("userId") || !body.contains("password")) {
                return RestAnswer{400, Json{{"message", "Kullanıcı kodu ve parola gerekli"}}.dump()};
            }
            // The password is checked by the portal and never kept.
            collections.save(statusPath, Json{{"id", "state"},
                                              {"connected", true},
                                              {"userId", body["userId"]},
                                              {"connectedAt", "2024-03-01T09:30:00"}});
            return RestAnswer{200, Json::object().dump()};
        }
        if (segments[1] == "connection" && method == "DELETE") {
            // The record written here carries no "userId" or "connectedAt", so it names no
            // account.
            collections.save(statusPath, Json{{"id", "state"}, {"connected", false}});
            return RestAnswer{200, Json::object().dump()};
        }
        if (segments[0] == "ivd" && segments[1] == "debt-status" && method == "GET") {
            const std::optional<Json> debt = collections.find("/ivd/debt-status", "state");
            return RestAnswer{200, (debt ? *debt : Json{{"hasDebt", false}}).dump()};
        }
    }
    if (segments.size() == 2 && segments[0] == "invoice" && segments[1] == "gib-portal-outgoing" &&
        method == "GET") {
        return RestAnswer{200, Json(collections.all("/invoice/gib-portal-outgoing")).dump()};
    }
    if (segments.size() == 2 && segments[0] == "invoice" &&
        segments[1] == "gib-portal-import-expenses" && method == "POST") {
        // The import answers with prepared records and changes no collection.
        return RestAnswer{200, Json(collections.all("/invoice/gib-portal-import-expenses")).dump()};
    }
    if (segments.size() == 3 && segments[0] == "invoice" && segments[2] == "sync-to-gib-portal" &&
        method == "POST") {
        // The invoice is edited as a copy and written back before answering, so the stored record
        // and the answer agree.
        std::optional<Json> invoice = collections.find("/invoice", segments[1]);
        if (!invoice) {
            return RestAnswer{404, Json{{"message", "Fatura bulunamadı"}}.dump()};
        }
        (*invoice)["syncStatus"] = "SYNCED";
        (*invoice)["gibPortalUuid"] = "9b2f6a1e-4c3d-4e5f-8a7b-" + segments[1].substr(0, 12);
        collections.replace("/invoice", *invoice);
        return RestAnswer{200, invoice->dump()};
    }
    return std::nullopt;
}

}  // namespace

std::optional<RestAnswer> answerFinance(RecordCollections& collections,
                                        const RecordedRequest& request,
                                        const std::vector<std::string>& segments) {
    // A 400 or 404 from the portals is an answer as well and ends the search; only an empty
    // optional lets the paths below be tried.
    if (std::optional<RestAnswer> portal = answerTaxPortals(collections, request, segments)) {
        return portal;
    }
    const std::string& method = request.method;
    if (segments.size() == 2 && segments[0] == "business-target" && segments[1] == "bulk" &&
        method == "PUT") {
        const Json list = Json::parse(request.body, nullptr, false);
        if (!list.is_array()) {
            return RestAnswer{400, Json{{"message", "Liste bekleniyor"}}.dump()};
        }
        // Targets are stored as sent, without checking their fields; targetsByDay later passes
        // over those without a text date.
        for (const Json& target : list) {
            collections.save(kTargets, target);
        }
        return RestAnswer{200, "[]"};
    }
    if (segments.size() >= 2 && segments[0] == "business-target" && segments[1] == "draft-month") {
        if (segments.size() == 2 && method == "GET") {
            return draftMonth(collections, request.queryParameter("month").value_or(""));
        }
        // The job id in the last segment is not looked at: each job is ready at once with the same
        // comment.
        if (segments.size() == 4 && segments[2] == "comment" && method == "GET") {
            return RestAnswer{200, Json{{"status", "READY"},
                                        {"comment", "Hafta sonları için hedefler yükseltildi."}}
                                       .dump()};
        }
        if (segments.size() == 3 && segments[2] == "apply" && method == "POST") {
            return applyDraft(collections, Json::parse(request.body, nullptr, false));
        }
        // Other shapes below draft-month stop here and count as unknown paths.
        return std::nullopt;
    }
    if (method == "GET" && segments.size() == 2 && segments[0] == "exchange-rates" &&
        segments[1] == "latest") {
        return RestAnswer{200, Json(collections.all("/exchange-rates/latest")).dump()};
    }
    if (method == "GET" && segments.size() == 1 && segments[0] == "finance-reminders") {
        return RestAnswer{200, Json(collections.all("/finance-reminders")).dump()};
    }
    if (method == "GET" && segments.size() == 2 && segments[0] == "kurlar" &&
        segments[1] == "today.xml") {
        // A test can put its own rates document in this record; its "text" has to be a string, as
        // the conversion throws on other types.
        const std::optional<Json> seeded = collections.find("/kurlar/today.xml", "xml");
        if (seeded && seeded->contains("text")) {
            return RestAnswer{200, (*seeded)["text"].get<std::string>()};
        }
        return RestAnswer{200, kRatesDocument};
    }
    return std::nullopt;
}
