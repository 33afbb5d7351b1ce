/*
 * Fetches the day's rates document, reads it into a map by currency code and keeps the last good
 * map in one slot for the process. fetchTodayRates answers from that slot while its stamp falls on
 * the current local day; otherwise it asks the server and stores the document only if readRates
 * accepts it. A failure leaves the slot as it was, so an older day's rates may be given and the
 * next call tries again.
 */
#include "services/finance/currency_service.h"

#include <QUrl>

#include "config/build_settings.h"
#include "util/date_time.h"
#include "util/http/h_client.h"
#include "util/number_text.h"
#include "util/registry.h"
#include "util/session_context.h"
#include "util/xml_document.h"

namespace {

struct CachedDay {
    TcmbRates rates;
    DateTime storedAt;
};

std::optional<CachedDay>& cachedDay() {
    static std::optional<CachedDay> cached;
    return cached;
}

// Both are turned to local time first, since the same instant can fall on different days in UTC.
// 23:50 and 00:10 are different days, though only twenty minutes apart.
bool sameLocalDay(const DateTime& a, const DateTime& b) {
    const DateTime x = a.toLocal();
    const DateTime y = b.toLocal();
    return x.year() == y.year() && x.month() == y.month() && x.day() == y.day();
}

// The age of the map isn't checked here: this is the fallback, where yesterday's rates are better
// than none.
TcmbRates cachedOrEmpty() {
    return cachedDay() ? cachedDay()->rates : TcmbRates();
}

}  // namespace

CentralBankSettings CentralBankSettings::fromBuild() {
    return {QString::fromUtf8(BuildSettings::centralBankUrl())};
}

void CurrencyService::forgetCachedDay() {
    cachedDay().reset();
}

std::optional<TcmbRates> CurrencyService::readRates(const QByteArray& document) {
    if (document.size() > XmlDocument::kMaxFileBytes) {
        return std::nullopt;
    }
    const std::optional<XmlDocument> xml = XmlDocument::parse(document);
    if (!xml) {
        return std::nullopt;
    }
    TcmbRates rates;
    for (const int currency : xml->all(u"Currency")) {
        const QString code = xml->attribute(currency, u"Kod").value_or(QString());
        // An entry without a code has no key to be stored under; it is skipped and the rest of the
        // document still counts.
        if (code.isEmpty()) {
            continue;
        }
        // The buying rate is not kept, but one that is not a number spoils the document.
        const int buying = xml->firstChild(currency, u"ForexBuying");
        const QString buyingText = xml->text(buying).trimmed();
        if (!buyingText.isEmpty() && !NumberText::readPoint(buyingText)) {
            return std::nullopt;
        }
        const int selling = xml->firstChild(currency, u"ForexSelling");
        const QString sellingText = xml->text(selling).trimmed();
        TcmbRate rate;
        // An empty selling rate keeps the currency in the map without a value, while a text such
        // as "abc" rejects the whole document.
        if (!sellingText.isEmpty()) {
            rate.forexSelling = NumberText::readPoint(sellingText);
            if (!rate.forexSelling) {
                return std::nullopt;
            }
        }
        // If a code occurs twice, the later entry replaces the earlier one.
        rates[code] = rate;
    }
    return rates;
}

QCoro::Task<TcmbRates> CurrencyService::fetchTodayRates() {
    const DateTime now = DateTime::now();
    if (cachedDay() && sameLocalDay(cachedDay()->storedAt, now)) {
        TcmbRates today = cachedDay()->rates;
        co_return today;
    }
    try {
        // Registered settings win over the build's address.
        const auto* settings = Registry::global().tryFind<CentralBankSettings>();
        const QString base = settings ? settings->baseUrl : CentralBankSettings::fromBuild().baseUrl;
        // In strict mode QUrl doesn't repair a malformed address but becomes invalid.
        OutgoingRequest outgoing{"GET", QUrl(base + u"/kurlar/today.xml", QUrl::StrictMode), {},
                                 std::nullopt, std::nullopt};
        HClient client(Registry::global().find<SessionContext>());
        const HResponse answer = co_await client.sendExternal(std::move(outgoing), kTimeLimit);
        if (answer.statusCode == 200) {
            if (std::optional<TcmbRates> rates = readRates(answer.body)) {
                // The slot takes its copy before the map is moved out on the next line; the other
                // way round it could store an emptied map.
                cachedDay() = CachedDay{*rates, DateTime::now()};
                TcmbRates fresh = std::move(*rates);
                co_return fresh;
            }
        }
    } catch (const std::exception&) {
        // The last good day answers instead.
    }
    TcmbRates fallback = cachedOrEmpty();
    co_return fallback;
}
